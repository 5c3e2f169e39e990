#include "lists/ListSmallWindow.h"

#include "chart/KLineCtrl.h"
#include "chart/MinLineCtrl.h"

ns::Ref<ListSmallWindow> ListSmallWindow::create(const ns::Weak<ns::Object>& owner) {
    auto window = std::make_shared<ListSmallWindow>();
    window->theMinLineCtrl->setTheDelegate(window);
    window->theKLineCtrl->setTheDelegate(window);
    window->setTheDelegate(window);  // its double taps come back here, and go on to the list
    window->m_owner = owner;
    return window;
}

void ListSmallWindow::EvtDblClick(SmallStockDetailCtrl&, int tab) {
    if (auto list = std::dynamic_pointer_cast<SmallDetailOwner>(m_owner.lock())) list->OnSmallDetailDblClick(tab);
}
