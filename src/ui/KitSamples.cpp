/*
 * Builds a fixed sample page from the kit's widgets, with literal texts and no model or button
 * handlers behind it. The widgets are assembled from the inside out: cards are filled, put in the
 * main or side column, and the columns are then added under the page header.
 */
#include "ui/KitSamples.h"

#include "ui/CardStyle.h"
#include "ui/Segmented.h"
#include "ui/StyleButton.h"

#include <QHBoxLayout>

Page* sampleMeetingsPage(ErrorText** error)
{
    auto* page = new Page(1180);
    page->addContent(new PageHeader(QStringLiteral("Meetings"), QStringLiteral("Record in the room or send the notetaker."),
                                    new StyleButton(QStringLiteral("Connect calendar"), StyleButton::Kind::Secondary)));
    auto* columns = new Columns(true, 340, 20);
    auto* upcoming = new Card(CardLook::page(), 16);
    upcoming->addContent(new CardTitle(QStringLiteral("Upcoming meetings"), QStringLiteral("calendar"),
                                       new StyleButton(QStringLiteral("Refresh"), StyleButton::Kind::Link)));
    upcoming->addContent(new EmptyMessage(QStringLiteral("calendar"), QStringLiteral("Nothing scheduled"),
                                          QStringLiteral("Meetings you schedule appear here.")));
    columns->addMain(upcoming);

    auto* capture = new Card(CardLook::page(), 16);
    capture->addContent(new CardTitle(QStringLiteral("New capture"), QStringLiteral("mic")));
    capture->addContent(new Segmented({{0, QStringLiteral("Online meeting")}, {1, QStringLiteral("In person")}}, 0));
    // The buttons share a plain widget, so the card receives them as a single piece of content.
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    // A layout's default margins come from the style; zero keeps the row flush with its holder's
    // edges.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new StyleButton(QStringLiteral("Start"), StyleButton::Kind::Primary), 0, Qt::AlignVCenter);
    row->addWidget(new StyleButton(QStringLiteral("Compact"), StyleButton::Kind::Primary, true), 0, Qt::AlignVCenter);
    auto* disabled = new StyleButton(QStringLiteral("Disabled"), StyleButton::Kind::Primary, true);
    disabled->setEnabled(false);
    row->addWidget(disabled, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, keeping the buttons together at the left.
    row->addStretch(1);
    capture->addContent(buttons);
    auto* message = new ErrorText(QStringLiteral("Couldn't reach Boardlyn. Check your connection and try again."));
    capture->addContent(message);
    columns->addSide(capture);
    page->addContent(columns);
    // The caller gets the very widget placed in the side card, so it can be measured where it is
    // laid out; null skips this.
    if (error)
        *error = message;
    return page;
}
