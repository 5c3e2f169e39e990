#pragma once
// The quote side's central object for one run of the application: the connection to a quote server (through
// the system HTTP proxy when one is set), the request queue and reply dispatch, "Config.xml" and the user
// settings, the server list and the loading progress.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/data.h"
#include "foundation/log.h"
#include "foundation/object.h"
#include "foundation/value.h"
#include "quote/DataPoolProtocol.h"
#include "quote/IndexServerINF.h"
#include "quote/NetDataCenter.h"
#include "quote/ProxyInfo.h"
#include "quote/QuoteFrameReader.h"
#include "quote/RequestDescriptor.h"
#include "quote/StreamSocket.h"

namespace ns {
class Timer;
}
class XmlCenter;

class DataPool : public ns::Object, public StreamSocketDelegate {
public:
    // Made through create(): the pool and its parts hold weak references back to it.
    static ns::Ref<DataPool> create();
    DataPool();
    ~DataPool() override;

    // --- connection
    void StartMainData();  // connects and starts the 5-second keep-alive timer
    void EndMainData();    // stops the timer; the connection stays as it is
    void ChangeServerType(const ns::Ref<DataPoolProtocol>& user, int32_t userid,
                          const std::optional<std::string>& addr);
    int32_t GetNetUser() const;  // 0 none yet, 1 navigation, 2 pool, 3 borrowed, -1 proxy tunnel opening

    // --- queue and replies
    void MakeRequestGroup(const ns::Ref<RequestDescriptor>& desc);
    void SendRequest();
    void DelRequestByAppID(const std::optional<std::string>& appID, const DataPoolProtocol* dele);
    void ReadHQ(const ns::Data& data, long tag);
    void CleanTempData(size_t n);
    void ReportProgress(const std::string& note);

    // --- configuration and settings
    void loadDataFromXML();
    void loadUserConfig();
    // Saves the settings after a change of something other than a local list. A list whose own save the file did
    // not take (he was told the change is not kept) goes as the file holds it, not as the screen shows it: no save
    // of something else keeps what he was told is gone at the next start.
    bool saveUserConfig();
    // Saves the settings after a change of the local list `key` ("SelfSelectStock", "SelfOpenStock"), the list
    // going as it is now, with what he sees of it. When the file does not take it, the list keeps the change
    // for this run only (the caller tells him so), and later saves of anything else leave it out, until a save
    // of the list itself goes through.
    bool saveUserList(const std::string& key);
    // Changes a record of the user settings (a dictionary in them) and saves them. When the settings file does
    // not take the change (a full disk), the record holds what it held before, in memory too, and the answer is
    // false: kept only in memory, the change would be gone at the next start.
    bool changeUserRecord(ns::Dictionary& record, const std::function<void(ns::Dictionary&)>& change);
    // Makes the login record ("UserLoginInf") the guest's: no rights, session or password of an earlier user
    // stay beside the guest's name.
    static void MakeGuest(ns::Dictionary& login);
    ns::Value GetUserConfigByKey(std::string_view key) const;
    // Adds the code to a local list ("SelfSelectStock" the favourites, "SelfOpenStock" the recently viewed) and
    // saves. A change the settings file did not take is told: for the favourites at each change, for the
    // recently viewed (each instrument opened changes it) once until a save goes through again.
    bool AddSelfStock(const std::string& code, const std::string& type, bool doable, bool autoWay,
                      uint32_t maxCount, const std::optional<std::string>& mestitle);
    std::optional<std::string> CheckUserPower(int32_t n) const;
    // The alert of AddSelfStock closed with the given button.
    void alertViewWillDismiss(int32_t alertTag, int32_t buttonIndex);

    // Shows the favourites messages: title, message, buttons, tag. Set by the application shell; tests
    // capture it. Unset, the message is only logged.
    using AlertPresenter = std::function<void(const std::string& title, const std::string& message,
                                              const std::vector<std::string>& buttons, int32_t tag)>;
    static void setAlertPresenter(AlertPresenter presenter);
    static constexpr int32_t kSelfStockAlertTag = 40;
    // The favourites' name in the string table.
    static constexpr const char* kFavouritesName = "我的自选";
    // The recently viewed list's name.
    static constexpr const char* kRecentName = "最新浏览";
    // What the user is told when a change of a local list (by its shown name) could not be saved.
    static std::string UnsavedListMessage(const std::string& listName);
    // The start page when the settings name none: a market page of the bottom menu.
    static const char* const kDefaultStartPage;
    static std::string userConfigPath();

    // --- state others read
    ns::Weak<DataPoolProtocol> IO_Delegate;
    ns::Ref<DataPoolProtocol> m_NetBorrowUser;
    float IO_IntProgress = 0;
    bool IO_ncbAble = true;
    ns::Ref<IndexServerINF> IO_IndexServerINF;
    ProxyInfo IO_ProxyInfo;
    std::optional<std::string> IO_ServersIPinf;
    ns::Ref<NetDataCenter> IO_NetDataCenter;
    std::vector<ns::Ref<RequestDescriptor>> IO_RequestGroups;
    std::shared_ptr<XmlCenter> IO_XmlCenter;
    ns::Ref<ns::Array> IO_StockListMenu;
    ns::Ref<ns::Array> IO_MainMenuData;
    ns::Ref<ns::Array> IO_StockListConfig;
    ns::Ref<ns::Array> IO_DecisionMenu;
    ns::Ref<ns::Array> IO_DDServersList;
    ns::Ref<ns::Array> IO_SysSettingMenu;
    ns::Ref<ns::Dictionary> IO_UserConfig;

    void setIO_Delegate(const ns::Ref<DataPoolProtocol>& d) { IO_Delegate = d; }
    bool loadingDone() const { return IO_IntProgress >= 2.0f; }
    // Whether no request and no connection attempt is under way.
    bool isNetIdle() const { return m_isNetIdle; }
    // Whether the quote figures the screens show are current: NO from a break of the quote link (or a start
    // without a network) until a reply has come over the link that replaced it. A planned move to another
    // server is no break. Each change is posted as kQuoteLinkNotification with the pool as its object.
    bool quoteCurrent() const { return m_quoteCurrent; }
    // The breaks so far: a requester whose latest reply came before the latest break shows old figures.
    uint64_t linkBreaks() const { return m_linkBreaks; }
    static constexpr const char* kQuoteLinkNotification = "QuoteLinkChanged";
    StreamSocket* socket() const { return m_StreamSocket.get(); }

    // StreamSocketDelegate
    void onSocket_didConnectToHost(StreamSocket* sock, const std::string& host, uint16_t port) override;
    void onSocket_didReadData(StreamSocket* sock, const ns::Data& data, long tag) override;
    void onSocket_didWriteDataWithTag(StreamSocket* sock, long tag) override;
    void onSocket_willDisconnectWithError(StreamSocket* sock, const SocketError* err) override;
    void onSocketDidDisconnect(StreamSocket* sock) override;

    // Internal steps, public for the keep-alive timer and tests.
    void StartNetwork();
    void OnTimer();
    void getProxyInfo();
    // The address StartNetwork connects to next (the preset, the first pool server or the chosen
    // navigation server), without choosing it.
    std::optional<std::string> NextServerAddress();
    bool IsProxyAble(bool log);
    void InitNetSurroundings();

private:
    static AlertPresenter& alertPresenterRef();
    void sendNetState(int32_t state);
    void setQuoteCurrent(bool current);
    // Ends a connection whose bytes cannot be read, and connects again at once.
    void breakLink();
    void dispatchFrame(const ns::Data& frame, uint16_t type, uint32_t bodyLen,
                       const ns::Ref<RequestDescriptor>& head);

    std::shared_ptr<ns::Timer> m_NetKeeper;
    int32_t m_tmpNetUserID = 0;
    bool m_NoWaitTCN = false;
    ns::Ref<StreamSocket> m_StreamSocket;
    bool m_isNetIdle = true;
    QuoteFrameReader m_reader;  // the receive buffer and the frames the request in flight awaits
    std::string m_NowReqNetDNA;
    bool m_ProxyOk = false;
    bool m_quoteCurrent = true;
    uint64_t m_linkBreaks = 0;
    bool m_linkReady = false;       // the connection was ready for requests (state 2)
    bool m_reconnectNow = false;    // the break was ours: connect again without waiting for the keep-alive
    double m_lastQuickReconnect = -1e9;  // clock time of the latest such reconnection
    // While the server cannot be reached, every keep-alive tick tries again: each kind of line is logged
    // once with a count until a connection succeeds.
    ns::RepeatedLog m_connectLog, m_failLog, m_breakLog;
    bool m_recentUnsavedTold = false;  // the recently viewed list's failed save was told, none went through since
    // Writes the settings, each list whose change the file did not take as the file holds it.
    bool writeUserConfig();
    // The settings as the file holds them since the last write that went through (before one, as loaded: what
    // the next start reads).
    ns::Ref<ns::Dictionary> m_written;
    std::set<std::string> m_listsNotKept;  // the lists whose latest change the file did not take
};
