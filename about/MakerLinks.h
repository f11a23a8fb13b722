#pragma once

#include <QString>
#include <QUrl>

// Where the about box's links lead, and the text each link label shows.
struct MakerLinks
{
    QString siteText;
    QUrl siteUrl;
    QString mailText;
    QUrl mailUrl;
};

// siteUrl and supportEmail as a distributor configured them, empty when not set. An unset site leads
// to helpPage (a local file) and shows its title; an unset e-mail leads to the page's support section.
// A set site shows its address without the scheme; a set e-mail shows the address and opens mailto:.
MakerLinks makerLinks(const QString& siteUrl, const QString& supportEmail, const QString& helpPage);

// The help page shipped beside the executable: programDir/html/help.html.
QString helpPagePath(const QString& programDir);

// The build's configuration (CMake cache variables MKB10_SITE_URL and MKB10_SUPPORT_EMAIL) with the
// help page of programDir.
MakerLinks configuredMakerLinks(const QString& programDir);
