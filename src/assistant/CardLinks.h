#pragma once
#include <QString>
#include <QUrl>
#include <optional>

// Where a card row's link leads. Links come from the service's answers, which meeting text or an attached file can
// steer, so only http and https addresses open, and one on a host other than the web app's is confirmed first.
struct CardLink {
    enum class Kind {
        None,    // no link: the row does nothing
        Meeting, // "/transcript?id=…[&tab=…]": the meeting opens in the app
        Browser, // a web address, relative ones resolved against the web app
        Refused, // any other scheme (file:, javascript:, custom ones)
    };
    Kind kind = Kind::None;
    QString meetingId;
    std::optional<QString> tab; // free text: the meeting page opens its default tab for a word it does not know
    QUrl url;
    bool confirm = false; // Browser: the host is not the web app's
};

CardLink cardLink(const std::optional<QString>& href, const QUrl& webApp);
