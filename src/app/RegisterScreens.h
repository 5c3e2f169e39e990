#pragma once
// The application is the one place that knows every screen: at start-up it has each feature area register
// its page classes and popups (ui/ScreenRegistry.h).
void RegisterScreens();

class DataPool;
// The web hosts of the detail screen's news panel and company-profile page, from the configuration's
// "WebHosts" items ("news", "profile": scheme and host, or a local folder); a host it does not name stays.
void ConfigureWebHosts(const DataPool& pool);
