/*
 * Puts the user's and the system's site settings files in place for one test and removes them
 * again in the destructor. The system file's path must come from the environment variable that the
 * constructor checks.
 */
#include "SiteSettingsFiles.h"

#include "SiteSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void place(const QString& path, const QString& content)
{
    // Any earlier file is removed first, so an empty content leaves no file rather than an old
    // one.
    QFile::remove(path);
    if (content.isEmpty())
        return;
    // The parent folders may not exist yet in a fresh test folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content.toUtf8());
}

} // namespace

SiteSettingsFiles::SiteSettingsFiles(const QString& user, const QString& system)
{
    // Never the machine's own file: CTest points the system file into the test's folder.
    if (qEnvironmentVariableIsEmpty(SiteSettings::systemFileVariable))
        qFatal("%s is not set: run the test through CTest", SiteSettings::systemFileVariable);
    place(SiteSettings::userFilePath(), user);
    place(SiteSettings::systemFilePath(), system);
}

SiteSettingsFiles::~SiteSettingsFiles()
{
    QFile::remove(SiteSettings::userFilePath());
    QFile::remove(SiteSettings::systemFilePath());
}
