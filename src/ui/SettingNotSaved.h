#pragma once
// What the customer is told when the disk did not take a setting he changed (full, or a folder that cannot be
// written). Kept only in memory, the change would be gone at the next start (and a restart reads the file):
// the setting stays as it was, and he learns why and what to do.
inline constexpr const char* kSettingNotSaved =
    "\n设置未能保存（存储空间不足或无法写入），设置没有改变。请清理存储空间后重新设置。";

// Shows the words (kSettingNotSaved unless others are given) through the string table, in an alert titled
// "提示信息" with "确定".
void TellNotSaved(const char* words = kSettingNotSaved);
