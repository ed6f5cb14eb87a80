/*
 * Shows the profile page in one scroll area, which holds either the main view (a name card and two
 * cards of rows) or a single sub-page in its place. buildMain() runs once in the constructor and
 * fills the pointers and the row list that sync() later writes to. sync() runs on changes of the
 * model, the team and the minutes layouts, refreshes the texts and ends in showPage(). showPage()
 * compares the model's page with the one last shown and swaps the views only when they differ.
 * Rows and back links therefore ask the model for a page and leave the swap to showPage().
 */
#include "profile/views/DeskProfile.h"

#include "library/NativeHistoryService.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "net/ServiceAddresses.h"
#include "platform/Detached.h"
#include "platform/UrlOpener.h"
#include "profile/SerialSwitch.h"
#include "profile/views/AlertsCard.h"
#include "profile/views/ColleaguesCard.h"
#include "profile/views/ProfileDialogs.h"
#include "profile/views/ProfileParts.h"
#include "profile/views/SecurityPanel.h"
#include "team/DeskTeam.h"
#include "team/views/DeskTeamPage.h"
#include "ui/BackLink.h"
#include "ui/CardBackground.h"
#include "ui/ConfirmDialog.h"
#include "ui/DSSwitch.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/TextDisc.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr qreal kProfMaxWidth = 960;
constexpr qreal kProfAvatar = 72;

// "Sign out" in red on white with a border.
class ProfOutlinedDanger : public PlainPress {
public:
    ProfOutlinedDanger(const QString& title, QWidget* parent) : PlainPress(parent), m_title(title)
    {
        setAccessibleName(title);
        const QFontMetricsF metrics(Fonts::figtree(15, QFont::DemiBold));
        // The title's width plus 16 pt on either side, rounded up so that no fraction of the text
        // is lost. The font must stay the one paintContent() draws with, or the button no longer
        // fits its title.
        setFixedSize(int(std::ceil(metrics.horizontalAdvance(title) + pt(32))), int(pt(40)));
        pointingHandOnHover(this);
    }

protected:
    void paintContent(QPainter& painter) override
    {
        dsCardBackground(painter, rect(), {Palette::white, Palette::lineStrong, pt(12)});
        painter.setFont(Fonts::figtree(15, QFont::DemiBold));
        painter.setPen(Palette::danger);
        painter.drawText(rect(), Qt::AlignCenter, m_title);
        paintFocusRing(painter, rect(), pt(12));
    }

private:
    QString m_title;
};

class ProfWhiteCard : public QWidget {
public:
    // The radius is kept unscaled and goes through pt() when painting, so callers pass 18 and not
    // pt(18).
    ProfWhiteCard(qreal radius, QWidget* parent) : QWidget(parent), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        dsCardBackground(painter, rect(), {Palette::white, Palette::line, pt(m_radius)});
    }

private:
    qreal m_radius;
};

// The rows card: rows stacked, clipped to the rounded outline drawn over them.
class ProfRowsCard : public QWidget {
public:
    // The frame is created before any row, so it starts out beneath the rows in the stacking
    // order; resizeEvent() lifts it above them.
    explicit ProfRowsCard(QWidget* parent) : QWidget(parent), m_frame(new Frame(this))
    {
        setObjectName(QStringLiteral("ProfRowsCard"));
        auto* column = new QVBoxLayout(this);
        // Leaves one pixel on each side for the outline that the frame draws around the rows.
        column->setContentsMargins(1, 1, 1, 1);
        column->setSpacing(0);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The border is drawn over the rows: their white would hide its rounded corners and edges.
        m_frame->setGeometry(rect());
        // Rows join the card after the frame and so stack above it. Raising it at each resize
        // brings the outline back on top.
        m_frame->raise();
    }

private:
    class Frame : public QWidget {
    public:
        // The frame covers the whole card, so without this attribute it would take the clicks
        // meant for the rows beneath it.
        explicit Frame(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            // The half-pixel inset puts the middle of a one-pixel line on pixel centres: a card
            // 400 wide gets its outline from x 0.5 to 399.5, so the line fills the outer pixels
            // and is not cut at the widget's edge.
            const QPainterPath card = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), pt(14));
            // Outside the rounded corners the page's white shows, not the rows' square corners.
            QPainterPath outside;
            outside.addRect(QRectF(rect()));
            painter.fillPath(outside.subtracted(card), Palette::white);
            painter.setPen(QPen(Palette::line, pt(1)));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(card);
        }
    };
    Frame* m_frame;
};

// The Workspace and Account sections side by side; one above the other where side by side would cut their rows'
// titles (beside the Ask dock).
class ProfSections : public QWidget {
public:
    // The least width of one section, before scaling by pt().
    static constexpr qreal kSectionLeast = 300;

    ProfSections(QWidget* first, QWidget* second, QWidget* parent) : QWidget(parent)
    {
        m_row = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->setSpacing(int(pt(24)));
        m_row->addWidget(first, 1, Qt::AlignTop);
        m_row->addWidget(second, 1, Qt::AlignTop);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // With pt(1) equal to 1 the limit is 2 * 300 + 24 = 624: at 624 each section gets exactly
        // 300, at 623 they are stacked. Only the width counts, so the extra height that stacking
        // brings cannot switch the direction back.
        const bool stack = width() < 2 * pt(kSectionLeast) + m_row->spacing();
        const QBoxLayout::Direction direction = stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
        if (m_row->direction() != direction)
            m_row->setDirection(direction);
    }

private:
    QBoxLayout* m_row = nullptr;
};

// A settings line: title and explanation on the left, a switch on the right.
} // namespace

// m_context is declared ahead of m_model, so it is already filled when the model's services are
// read from it here. Changing the order of the two members would break this.
DeskProfile::DeskProfile(ProfileContext context, QWidget* parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_model(new DeskProfileModel({m_context.api, m_context.auth, m_context.team, m_context.layouts, m_context.calendar},
                                   this))
{
    setObjectName(QStringLiteral("DeskProfile"));
    // From here on m_context.confirmer is set, which showPage() relies on when it dereferences it
    // for the colleagues card. A confirmer made here is owned by m_ownConfirmer and lives as long
    // as the page.
    if (!m_context.confirmer) {
        m_ownConfirmer = std::make_unique<DialogConfirmer>(m_context.dialogs);
        m_context.confirmer = m_ownConfirmer.get();
    }
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Palette::white);
    setPalette(palette);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // A scroll bar that came and went with the height of the content would change the width left
    // for it, and with it the line breaks and the choice ProfSections makes.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(true);
    holder->setPalette(palette);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(int(pt(40)), int(pt(32)), int(pt(40)), int(pt(96)));
    auto* bodyWidget = new QWidget(holder);
    bodyWidget->setMaximumWidth(int(pt(kProfMaxWidth)));
    m_body = new QVBoxLayout(bodyWidget);
    m_body->setContentsMargins(0, 0, 0, 0);
    row->addWidget(bodyWidget, 1, Qt::AlignTop);
    // Takes the width beyond the body's maximum, so that in a wide window the body stays at the
    // left edge.
    row->addStretch(0);
    m_scroll->setWidget(holder);
    outer->addWidget(m_scroll);

    m_main = buildMain();
    m_body->addWidget(m_main);
    // The stretch must stay last. Sub-pages are inserted at index 0, ahead of the hidden main
    // view, and the stretch keeps whichever view is shown at the top.
    m_body->addStretch(1);

    // The team and the layouts are followed as well as the model, because sync() reads both of
    // them directly for the rows' texts and for the choice of the team page.
    connect(m_model, &DeskProfileModel::changed, this, &DeskProfile::sync);
    connect(&m_context.team, &DeskTeam::changed, this, &DeskProfile::sync);
    connect(&m_context.layouts, &MinutesLayoutStore::layoutChanged, this, &DeskProfile::sync);
    // Fills the view with what the model and services hold already, before anything is loaded.
    sync();
}

// Loading waits for the first time the page is shown. The flag is set before the load starts, so
// hiding and showing the page again, even while the load is running, does not start another.
void DeskProfile::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    detached(m_model, m_model->load(), "profile load");
}

// Must run before the first sync(), which uses m_name, m_email, m_avatar and m_rows without
// checking them. The texts are created empty here, since sync() is the one place that fills them.
QWidget* DeskProfile::buildMain()
{
    auto* main = new QWidget;
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(24)));
    QFont titleFont = Fonts::figtree(32, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, pt(-0.32));
    column->addWidget(kitLine(QStringLiteral("Profile"), titleFont, Palette::ink, main));

    auto* header = new ProfWhiteCard(18, main);
    auto* head = new QVBoxLayout(header);
    head->setContentsMargins(int(pt(25)), int(pt(25)), int(pt(25)), int(pt(25)));
    head->setSpacing(0);
    m_avatar =
        new TextDisc({}, {kProfAvatar, Fonts::figtree(24, QFont::DemiBold), Palette::cobalt, Palette::white}, header);
    head->addWidget(m_avatar, 0, Qt::AlignLeft);
    head->addSpacing(int(pt(28)));
    m_name = kitLine(QString(), Fonts::figtree(20, QFont::DemiBold), Palette::ink, header);
    head->addWidget(m_name);
    head->addSpacing(int(pt(5)));
    m_email = kitLine(QString(), Fonts::figtree(14), Palette::muted, header);
    head->addWidget(m_email);
    head->addSpacing(int(pt(17)));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(int(pt(10)));
    LineButtonStyle editStyle;
    editStyle.height = 40;
    editStyle.size = 15;
    auto* edit = new LineButton(QStringLiteral("Edit profile"), editStyle, header);
    m_edit = edit;
    auto* signOut = new ProfOutlinedDanger(QStringLiteral("Sign out"), header);
    m_signOut = signOut;
    buttons->addWidget(edit);
    buttons->addWidget(signOut);
    buttons->addStretch(1);
    head->addLayout(buttons);
    column->addWidget(header);
    connect(edit, &PlainPress::clicked, this, &DeskProfile::editProfile);
    connect(signOut, &PlainPress::clicked, this, [this] {
        m_context.dialogs.open(new SignOutDialog(m_context.dialogs, m_context.signOut));
    });

    using Icon = ProfileRow::Icon;
    using Page = DeskProfileModel::Page;
    // Also adds the row to m_rows, the list through which sync(), row() and rowLabels() find it.
    // The row has no parent yet; buildSection() moves it into its card.
    const auto makeRow = [this](Icon icon, QColor tone, const QString& label, std::function<void()> action) {
        auto* row = new ProfileRow(icon, tone, label);
        pointingHandOnHover(row);
        connect(row, &PlainPress::clicked, this, std::move(action));
        m_rows.append(row);
        return row;
    };
    QList<ProfileRow*> workspace{
        makeRow(Icon::Team, Palette::cobalt, QStringLiteral("Team"), [this] { m_model->open(Page::Team); }),
        makeRow(Icon::File, Palette::teal, QStringLiteral("Minutes templates"), [this] { m_model->open(Page::Templates); }),
        makeRow(Icon::Calendar, Palette::orange, QStringLiteral("Calendar and notetaker"), [this] {
            // The callback is optional, and calling an empty std::function would throw.
            if (m_context.openMeetings)
                m_context.openMeetings();
        })};
    QList<ProfileRow*> account{
        makeRow(Icon::Bell, Palette::muted, QStringLiteral("Notifications"), [this] { m_model->open(Page::Notifications); }),
        makeRow(Icon::Lock, Palette::muted, QStringLiteral("Password and security"),
                [this] { m_model->open(Page::Security); }),
        makeRow(Icon::Gear, Palette::muted, QStringLiteral("App settings"), [this] { m_model->open(Page::App); }),
        makeRow(Icon::Help, Palette::cobalt, QStringLiteral("Help and support"),
                [this] { m_context.dialogs.open(new HelpDialog(m_context.opener)); }),
        makeRow(Icon::Org, Palette::ink, QStringLiteral("Organization"), [this] {
            m_context.opener.open(ServiceAddresses::appendingPathComponent(webAppURL(), u"organization"));
        })};
    column->addWidget(new ProfSections(buildSection(QStringLiteral("Workspace"), workspace),
                                       buildSection(QStringLiteral("Account"), account), main));
    return main;
}

// The rows appear in the order of the list. One that sync() hides later, such as Organization,
// leaves no gap, because the layout skips hidden widgets.
QWidget* DeskProfile::buildSection(const QString& title, QList<ProfileRow*> rows)
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(10)));
    column->addWidget(kitLine(title, Fonts::figtree(17, QFont::DemiBold), Palette::ink, section));
    auto* card = new ProfRowsCard(section);
    for (ProfileRow* row : rows) {
        row->setParent(card);
        card->layout()->addWidget(row);
    }
    column->addWidget(card);
    return section;
}

QString DeskProfile::shownName() const
{
    return m_name->text();
}

QString DeskProfile::shownEmail() const
{
    return m_email->text();
}

QString DeskProfile::shownInitials() const
{
    return m_avatar->text();
}

// Visibility is asked relative to m_main, so a row still counts while the main view is hidden
// behind a sub-page or the window is not shown yet. The result is null for an unknown label and
// for a row that is itself hidden, such as Organization while there is a team.
ProfileRow* DeskProfile::row(const QString& label) const
{
    for (ProfileRow* row : m_rows)
        if (row->label() == label && row->isVisibleTo(m_main))
            return row;
    return nullptr;
}

// Follows the same rule as row(): what counts is whether the row itself is hidden, not whether the
// main view is on screen. The labels come in the order in which buildMain() made the rows.
QStringList DeskProfile::rowLabels() const
{
    QStringList labels;
    for (ProfileRow* row : m_rows)
        if (row->isVisibleTo(m_main))
            labels.append(row->label());
    return labels;
}

void DeskProfile::editProfile()
{
    // The name can be saved after this page is gone, so the callback holds a guarded pointer to
    // the model and not `this`. A reply that comes too late then skips the model.
    QPointer<DeskProfileModel> model(m_model);
    m_context.dialogs.open(new EditProfileDialog(m_context.api, m_context.auth, m_context.dialogs, m_model->email(),
                                                 m_model->nameToEdit(), [model](const QString& name) {
                                                     if (model)
                                                         model->nameSaved(name);
                                                 }));
}

// Rows are recognised by their label, so the strings compared here must match those in
// buildMain(). A label changed in only one of the two places would leave its row without updates,
// and nothing would report it.
void DeskProfile::sync()
{
    m_name->setText(m_model->displayName());
    m_email->setText(m_model->email());
    m_avatar->setText(m_model->initials());
    const std::optional<TeamStatus>& team = m_context.team.status();
    for (ProfileRow* row : std::as_const(m_rows)) {
        if (row->label() == QLatin1String("Team")) {
            // Without a team the row opens the colleagues of the user's own company book.
            if (!team)
                row->setSub(QStringLiteral("Colleagues on your company book"));
            else
                row->setSub(team->isOwner() ? team->name : team->name + QStringLiteral(" \u00B7 Team member"));
        } else if (row->label() == QLatin1String("Organization")) {
            row->setVisible(!team);
        } else if (row->label() == QLatin1String("Minutes templates")) {
            const auto& layout = m_context.layouts.layout();
            // No layout yet and a layout without templates both count as 0 and clear the value, so
            // the row shows "3" for three templates but no "0".
            const qsizetype count = layout ? layout->templates.size() : 0;
            row->setValue(count > 0 ? std::optional<QString>(QString::number(count)) : std::nullopt);
        } else if (row->label() == QLatin1String("Calendar and notetaker")) {
            const QString text = m_model->calendar().value_or(QStringLiteral("Not connected"));
            // The second argument depends on the wording of the model's text: it is true only when
            // the text begins with "Connected", with a capital C. The fallback "Not connected"
            // gives false.
            row->setSub(text, text.startsWith(QLatin1String("Connected")));
        }
    }
    // The pointer is set only while the app settings page exists, since the switch is destroyed
    // with that page and a QPointer then turns null.
    if (m_autoDelete)
        m_autoDelete->setConfirmed(m_model->autoDelete());
    showPage();
}

void DeskProfile::showPage()
{
    using Page = DeskProfileModel::Page;
    const Page page = m_model->page();
    const bool team = m_context.team.hasTeam();
    // sync() also runs for changes that have nothing to do with the page, such as a new name, and
    // rebuilding then would throw away what the user is doing on a sub-page. Nothing is done when
    // the page is the same, the Team page still matches whether there is a team, and a sub-page,
    // where one is needed, still exists. The very first call ends here too if the model is on
    // Main, since m_shownPage starts as Main.
    if (page == m_shownPage && (page != Page::Team || team == m_shownTeam) && (page == Page::Main || m_subPage))
        return;
    // Only the loss of a team leads back to the profile. When a team appears while the colleagues
    // are on show, the code goes on and builds the team's page in their place. m_shownPage still
    // says Team at this return, so a later pass with Main counts as a change and does the swap.
    if (page == Page::Team && m_shownPage == Page::Team && m_shownTeam && !team) {
        // The team on show is gone (the user left it, or was taken out of it): back to the profile.
        m_model->open(Page::Main);
        return;
    }
    // Recorded before anything is built, because the fallback below depends on it. Going from Main
    // to Templates without a templatesPage callback hides the main view and then opens Main again;
    // that counts as a change only because Templates is recorded here. With the old value still in
    // place, the check at the top would return and leave the main view hidden.
    m_shownPage = page;
    m_shownTeam = team;
    // Each page opens at its top, not where the one before it was scrolled to.
    m_scroll->verticalScrollBar()->setValue(0);
    // The page on show may be the sender of the click that led here, as with its back link, so it
    // must survive until that signal has been handled.
    if (m_subPage)
        m_subPage->deleteLater();
    // deleteLater() leaves the object alive for now, so the QPointer would not be null yet. It is
    // cleared by hand so that neither subPage() nor the next call here takes the old page for the
    // current one.
    m_subPage = nullptr;
    m_main->setVisible(page == Page::Main);
    const auto back = [this] { m_model->open(Page::Main); };
    QWidget* sub = nullptr;
    switch (page) {
    case Page::Main:
        return;
    case Page::Templates:
        if (m_context.templatesPage)
            sub = m_context.templatesPage(back, [this] { m_model->open(Page::Letterhead); });
        break;
    // The letterhead page is reached from the templates, so its way back leads there and not to
    // the main view.
    case Page::Letterhead:
        if (m_context.letterheadPage)
            sub = m_context.letterheadPage([this] { m_model->open(Page::Templates); });
        break;
    case Page::Team: {
        if (!team) {
            // The colleagues card takes the clipboard by reference. Without one no page is built,
            // and the fallback below returns to the main view.
            if (!m_context.clipboard)
                break;
            auto* page = new ProfileSubPage(
                QStringLiteral("Team members"),
                new ColleaguesCard({m_context.pelmar, m_context.dialogs, *m_context.confirmer, *m_context.clipboard}));
            connect(page, &ProfileSubPage::back, this, back);
            sub = page;
            break;
        }
        // The team's page gets its back link and its column here, where the other pages built in
        // this function get theirs from ProfileSubPage.
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(int(pt(16)));
        auto* link = new BackLink(QStringLiteral("Profile"), BackLink::page(true), holder);
        connect(link, &PlainPress::clicked, this, back);
        column->addWidget(link, 0, Qt::AlignLeft);
        // status() may be dereferenced only because hasTeam() was true above. The page also
        // receives `back`, so it can return to the profile by itself.
        column->addWidget(new DeskTeamPage(m_context.api, m_context.team, m_context.clock, m_context.dialogs,
                                           *m_context.team.status(), back, holder));
        sub = holder;
        break;
    }
    case Page::App: {
        auto* page = new ProfileSubPage(QStringLiteral("App settings"), buildAppSettings());
        connect(page, &ProfileSubPage::back, this, back);
        sub = page;
        break;
    }
    case Page::Notifications: {
        auto* page = new ProfileSubPage(QStringLiteral("Notifications"), new AlertsCard(m_context.pelmar));
        connect(page, &ProfileSubPage::back, this, back);
        sub = page;
        break;
    }
    case Page::Security: {
        auto* page = new ProfileSubPage(QStringLiteral("Password and security"),
                                        new SecurityPanel(m_context.auth, m_model->email()));
        connect(page, &ProfileSubPage::back, this, back);
        sub = page;
        break;
    }
    }
    // Reached when a page's callback or the clipboard is not set. The main view is already hidden
    // at this point, so stopping here would leave the frame empty.
    if (!sub) {
        m_model->open(Page::Main);
        return;
    }
    m_subPage = sub;
    m_body->insertWidget(0, sub);
}

// Called each time the App page is opened, so the switches start from the current values and not
// from those of an earlier visit.
QWidget* DeskProfile::buildAppSettings()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(16)));
    auto* panel = profilePanel(std::nullopt, content);

    // The coroutine below captures this pointer and not the page. A capture lives in the lambda
    // object and not in the coroutine's frame, so it is read only before the first co_await;
    // `value` is a parameter and may be used after it.
    NativeHistoryService* history = &m_context.history;
    auto* autoDelete = new SerialSwitch([history](bool value) -> QCoro::Task<bool> {
        QCoro::Task<void> writing = history->setAutoDelete(value);
        co_await writing;
        // setAutoDelete() returns no value of its own, so the requested one is handed back once
        // the write has finished. If the write throws, this line is not reached.
        co_return value;
    }, panel);
    autoDelete->setConfirmed(m_model->autoDelete());
    m_autoDelete = autoDelete;
    auto* deleteSwitch = new DSSwitch(autoDelete->on());
    deleteSwitch->setObjectName(QStringLiteral("autoDeleteSwitch"));
    panel->body()->addWidget(profileSwitchRow(QStringLiteral("Delete transcripts after 30 days"),
                                              QStringLiteral("Meetings older than 30 days are removed automatically."),
                                              deleteSwitch, panel));
    // SerialSwitch holds the state and DSSwitch shows it. A click goes to flip(), and each change
    // comes back through setOn() with the value of on(), so the two cannot drift apart.
    connect(deleteSwitch, &DSSwitch::toggled, autoDelete, &SerialSwitch::flip);
    connect(autoDelete, &SerialSwitch::changed, deleteSwitch, [deleteSwitch, autoDelete] { deleteSwitch->setOn(autoDelete->on()); });
    QPointer<DeskProfileModel> model(m_model);
    // Passes the confirmed value on to the model. Otherwise the next sync() would feed the model's
    // old value back to the switch through setConfirmed().
    connect(autoDelete, &SerialSwitch::confirmedChanged, this, [model](bool value) {
        if (model)
            model->autoDeleteConfirmed(value);
    });

    auto* aiSwitch = new DSSwitch(m_context.aiSharingAccepted && m_context.aiSharingAccepted());
    aiSwitch->setObjectName(QStringLiteral("aiSharingSwitch"));
    panel->body()->addWidget(profileSwitchRow(
        QStringLiteral("AI data sharing"),
        QStringLiteral(
            "Send recordings and transcripts to our AI providers for transcription, minutes and Ask. Turning "
            "this off stops those features."),
        aiSwitch, panel));
    // Reads the consent afresh instead of believing the click, so the switch shows what is
    // actually in force. Without the aiSharingAccepted callback it shows off.
    const auto showConsent = [this, aiSwitch] {
        aiSwitch->setOn(m_context.aiSharingAccepted && m_context.aiSharingAccepted());
    };
    // The switch is the context, so the calls end with it; showConsent holds a plain pointer to it
    // and must not run after that.
    if (m_context.followAiSharing)
        m_context.followAiSharing(aiSwitch, showConsent);
    // Switching on takes effect at once. Switching off only opens a question, and the consent
    // stays as it is until the user presses "Turn off" there.
    connect(aiSwitch, &DSSwitch::toggled, this, [this, showConsent](bool on) {
        if (on) {
            if (m_context.setAiSharing)
                m_context.setAiSharing(true);
            showConsent();
            return;
        }
        // Turning it off stops a running transcription: ask first, and show it on until the user agrees.
        showConsent();
        auto* ask = new DSDialog(QStringLiteral("Turn off AI data sharing?"),
                                 DSDialogOptions{QStringLiteral("Transcription, minutes and Ask stop working, and a "
                                                                "transcription in progress is cancelled."),
                                                 480, 28, {}, 1});
        ask->setObjectName(QStringLiteral("AiSharingOffDialog"));
        auto* body = new QWidget;
        auto* row = new QHBoxLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(pt(10)));
        row->addStretch(1);
        LineButtonStyle style;
        style.height = 48;
        style.size = 16;
        auto* keep = new LineButton(QStringLiteral("Keep on"), style, body);
        auto* off = redButton(QStringLiteral("Turn off"), body);
        row->addWidget(keep);
        row->addWidget(off);
        ask->setContent(body);
        // The question is shown by the dialogs' presenter and is not a child of this page, so its
        // buttons use a guarded pointer and a copy of the callback and need nothing from the page.
        QPointer<DeskDialogs> dialogs(&m_context.dialogs);
        connect(keep, &PlainPress::clicked, ask, [dialogs] {
            if (dialogs)
                dialogs->close();
        });
        std::function<void(bool)> set = m_context.setAiSharing;
        // Nothing in this slot redraws the switch. It turns off through the callback registered
        // with followAiSharing once the consent has changed.
        connect(off, &PlainPress::clicked, ask, [dialogs, set] {
            if (dialogs)
                dialogs->close();
            if (set)
                set(false);
        });
        m_context.dialogs.open(ask);
    });
    auto* privacy = profileTextLink(QStringLiteral("Privacy policy"), Palette::cobalt, panel);
    pointingHandOnHover(privacy);
    connect(privacy, &PlainPress::clicked, this, [this] { m_context.opener.open(privacyURL()); });
    panel->body()->addWidget(privacy);
    // Beside a stretch, so that its texts' heights are taken at the panel's own width, not the page's: a column
    // gives a widget its height for the whole width even where its maximum width keeps it narrower.
    auto* panelRow = new QHBoxLayout;
    panelRow->addWidget(panel, 1);
    panelRow->addStretch(0);
    column->addLayout(panelRow);

    auto* remove = profileTextLink(QStringLiteral("Delete account"), Palette::danger, content);
    remove->setObjectName(QStringLiteral("deleteAccountButton"));
    pointingHandOnHover(remove);
    connect(remove, &PlainPress::clicked, this, [this] {
        m_context.dialogs.open(new DeleteAccountDialog(m_context.api, m_context.dialogs, m_context.accountDeleted));
    });
    column->addWidget(remove);
    return content;
}
