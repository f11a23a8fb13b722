/*
 * Derives each about-box link's text and target from the configured site and e-mail. When either
 * is empty, that link falls back to the local help page.
 */
#include "MakerLinks.h"

namespace {

const QString HelpTitle = QStringLiteral("Справка МКБ-10");
const QString SupportTitle = QStringLiteral("Поддержка (справка)");

} // namespace

MakerLinks makerLinks(const QString& siteUrl, const QString& supportEmail, const QString& helpPage)
{
    MakerLinks links;
    const QUrl help = QUrl::fromLocalFile(helpPage);
    if (siteUrl.isEmpty()) {
        links.siteText = HelpTitle;
        links.siteUrl = help;
    } else {
        links.siteUrl = QUrl(siteUrl);
        // RemoveScheme leaves the authority's leading "//", which the next lines strip off.
        links.siteText = links.siteUrl.toString(QUrl::RemoveScheme | QUrl::StripTrailingSlash);
        if (links.siteText.startsWith(QLatin1String("//")))
            links.siteText.remove(0, 2);
    }
    if (supportEmail.isEmpty()) {
        links.mailText = SupportTitle;
        // The fragment goes on a copy of the help URL, so siteUrl stays without one.
        links.mailUrl = help;
        links.mailUrl.setFragment(QStringLiteral("support"));
    } else {
        links.mailText = supportEmail;
        links.mailUrl = QUrl(QStringLiteral("mailto:") + supportEmail);
    }
    return links;
}

QString helpPagePath(const QString& programDir)
{
    return programDir + QStringLiteral("/html/help.html");
}

MakerLinks configuredMakerLinks(const QString& programDir)
{
    // Both values are build-time macros. An empty one selects the help-page fallback in
    // makerLinks.
    return makerLinks(QStringLiteral(MKB10_SITE_URL), QStringLiteral(MKB10_SUPPORT_EMAIL), helpPagePath(programDir));
}
