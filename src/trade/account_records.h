#pragma once
// Records of the account check (reply 13009) and of the bank list (reply 11131). They are always
// filled in the fixed form: their WTHead/WTField lists stay null.
#include "trade/records.h"

// One trading account listed for the customer's phone number.
#define WT_TradeAccountList(X) X(1005) X(1016) X(1021)
// The new-account check that ends reply 13009: 32003 is the new-account flag (0 or null: the customer
// picks a branch), 32002 the branch to log in with otherwise.
#define WT_JudgeNewAccountList(X) X(32002) X(32003)
// One bank of the bank-broker transfer screens; str1186 is the bank identifier they send back.
#define WT_TransferList(X) X(1186) X(1187) X(1303)

WT_RECORD_CLASS(TradeAccountList, WT_TradeAccountList)
WT_RECORD_CLASS(JudgeNewAccountList, WT_JudgeNewAccountList)
WT_RECORD_CLASS(TransferList, WT_TransferList)
