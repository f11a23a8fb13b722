#pragma once

#include <QString>

// The user's and the system's connection settings files with the given contents (an empty content:
// no such file) for the object's lifetime; both are removed at its end.
class SiteSettingsFiles
{
public:
    explicit SiteSettingsFiles(const QString& user, const QString& system = QString());
    SiteSettingsFiles(const SiteSettingsFiles&) = delete;
    SiteSettingsFiles& operator=(const SiteSettingsFiles&) = delete;
    ~SiteSettingsFiles();
};
