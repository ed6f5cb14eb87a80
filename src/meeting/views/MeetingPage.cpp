#include "meeting/views/MeetingPage.h"

#include "meeting/MeetingPageState.h"
#include "meeting/MeetingServices.h"
#include "meeting/views/MinutesTab.h"
#include "meeting/views/TranscriptTab.h"
#include "platform/Clipboard.h"
#include "platform/SetIfChanged.h"
#include "sharing/views/MeetingPeopleBar.h"
#include "ui/FoldingHeader.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PopupPlace.h"
#include "ui/StackingRow.h"
#include "ui/TitledPress.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// Each tab scrolls in one area: the tab itself or the first in it.
QScrollArea* scrollingArea(QWidget* tab)
{
    auto* area = qobject_cast<QScrollArea*>(tab);
    return area ? area : tab->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
}
QFont meetingTitleFont()
{
    QFont font = Fonts::figtree(30, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    return font;
}

// A tab of the tab bar: 15 points, semibold ink with a 2-point bar when chosen, medium muted otherwise.
class TabButton : public TextLink {
public:
    TabButton(const QString& title, QWidget* parent)
        : TextLink(title, Fonts::figtree(15, QFont::Medium), Palette::muted, parent)
    {
        setFixedHeight(qRound(pt(40)));
        setAccessibleRole(QAccessible::PageTab);
    }
    void setChosen(bool chosen)
    {
        if (!setIfChanged(m_chosen, chosen))
            return;
        update();
    }
    bool chosen() const { return m_chosen; }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(Fonts::figtree(15, QFont::DemiBold));
        return QSize(qCeil(metrics.horizontalAdvance(title()) + pt(4)), qRound(pt(40)));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setFont(Fonts::figtree(15, m_chosen ? QFont::DemiBold : QFont::Medium));
        painter.setPen(m_chosen ? Palette::ink : Palette::muted);
        painter.drawText(rect(), Qt::AlignCenter, title());
        if (m_chosen)
            painter.fillRect(QRectF(0, height() - pt(2), width(), pt(2)), Palette::ink);
    }

private:
    bool m_chosen = false;
};

// The tab bar's row with its hairline along the bottom.
class TabBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::line);
    }
};
} // namespace

MeetingPage::MeetingPage(MeetingPageState* state, MeetingServices& services, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_services(services)
    , m_hasTeam(services.hasTeam())
{
    setObjectName(QStringLiteral("MeetingPage"));
    fillBackground(this, Palette::white);
    m_stack = new QStackedLayout(this);
    m_stack->addWidget(buildLoading());
    m_stack->addWidget(buildError());
    m_stack->addWidget(buildLoaded());

    connect(&model(), &MeetingModel::changed, this, &MeetingPage::refresh);
    connect(m_state, &MeetingPageState::askChanged, this, &MeetingPage::applyAsk);
    if (auto* people = m_state->people())
        connect(people, &MeetingPeople::changed, this, &MeetingPage::refresh);
    refresh();
}

QWidget* MeetingPage::buildLoading()
{
    m_loadingPane = new QWidget(this);
    auto* loading = new QVBoxLayout(m_loadingPane);
    loading->setContentsMargins(0, qRound(pt(100)), 0, 0);
    loading->setSpacing(qRound(pt(12)));
    auto* spinner = new QProgressBar(m_loadingPane);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(qRound(pt(120)), qRound(pt(4)));
    loading->addWidget(spinner, 0, Qt::AlignHCenter);
    loading->addWidget(
        kitLine(QStringLiteral("Loading transcript\u2026"), Fonts::figtree(14), Palette::muted, m_loadingPane), 0,
        Qt::AlignHCenter);
    loading->addStretch(1);
    return m_loadingPane;
}

QWidget* MeetingPage::buildError()
{
    m_errorPane = new QWidget(this);
    auto* error = new QVBoxLayout(m_errorPane);
    error->setContentsMargins(qRound(pt(40)), qRound(pt(40)), qRound(pt(40)), 0);
    error->setSpacing(qRound(pt(14)));
    m_errorText = kitWrapped({}, Fonts::figtree(14), Palette::danger, 0, m_errorPane);
    m_errorText->setAlignment(Qt::AlignHCenter);
    error->addWidget(m_errorText);
    auto* home = new DSButton(QStringLiteral("Back to Home"), std::nullopt, {true, 14, 40, 12, 15}, m_errorPane);
    connect(home, &DSButton::clicked, this, [this] { m_services.closeMeeting(); });
    error->addWidget(home, 0, Qt::AlignHCenter);
    error->addStretch(1);
    return m_errorPane;
}

// The loaded meeting: its header, the tab bar, the sharing line and export alerts above the tab shown.
QWidget* MeetingPage::buildLoaded()
{
    m_loadedPane = new QWidget(this);
    fillBackground(m_loadedPane, Palette::white);
    auto* column = new QVBoxLayout(m_loadedPane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header, and under it the tab bar, the sharing line and the alerts, lie over the tab shown; in a short window
    // the header scrolls away with it, and the rest stays.
    auto* under = new QWidget(m_loadedPane);
    auto* staying = new QVBoxLayout(under);
    staying->setContentsMargins(0, 0, 0, 0);
    staying->setSpacing(0);
    QWidget* header = buildHeader();
    staying->addWidget(buildTabBar());
    staying->addWidget(buildSharingRow());
    staying->addWidget(buildExportAlert());
    staying->addWidget(buildSavedAlert());
    auto* fold = new FoldingHeader(header, under, m_loadedPane, FoldingHeader::Folds::whenShort);
    column->addWidget(buildTabs(), 1);
    for (QWidget* tab : {m_summaryTab, static_cast<QWidget*>(m_transcriptTab), static_cast<QWidget*>(m_minutesTab),
                         static_cast<QWidget*>(m_actionsTab)}) {
        if (QScrollArea* area = scrollingArea(tab))
            fold->follow(area);
    }
    return m_loadedPane;
}

QWidget* MeetingPage::buildHeader()
{
    m_header = new QWidget(m_loadedPane);
    // Asks for no width of its own: a row that does not fit goes onto more lines rather than hold the page, and the
    // window, wider than they are.
    m_header->setMinimumWidth(1);
    auto* header = new QVBoxLayout(m_header);
    header->setSpacing(qRound(pt(8)));
    header->addLayout(buildCrumbs());
    header->addLayout(buildTitleLine());
    return m_header;
}

QLayout* MeetingPage::buildCrumbs()
{
    auto* crumbs = new QHBoxLayout;
    crumbs->setSpacing(0);
    auto* meetings = new TextLink(QStringLiteral("Meetings"), Fonts::figtree(14), Palette::muted, m_header);
    connect(meetings, &TextLink::clicked, this, [this] { m_services.closeMeeting(); });
    // Its text, not its focus ring's room, lines up with the title under it.
    crumbs->addItem(hangingTextLink(meetings, Qt::AlignTop));
    // Where the user is: text, not a link; a long title takes more lines rather than end in an ellipsis. Its first
    // line stands on the link's baseline: as far down as the link's padding puts the link's text.
    m_crumbTitle = kitWrapped({}, Fonts::figtree(14), Palette::muted, 0, m_header);
    auto* titleBox = new QVBoxLayout;
    titleBox->setContentsMargins(
        0, qRound((meetings->sizeHint().height() - QFontMetricsF(Fonts::figtree(14)).height()) / 2), 0, 0);
    titleBox->addWidget(m_crumbTitle);
    crumbs->addLayout(titleBox, 1);
    return crumbs;
}

QLayout* MeetingPage::buildTitleLine()
{
    // The title, the detail, the faces, Save and Share in one row; where the row is short of room the title goes
    // above the rest with the page's whole width, then the detail, then the faces, rather than any of them be cut.
    m_titleLine = new StackingRow(pt(16), pt(12));
    m_title = kitWrapped({}, meetingTitleFont(), Palette::ink, 0, m_header);
    m_titleLine->addWidget(m_title, Qt::AlignBaseline);
    m_detail = kitLine({}, Fonts::figtree(14), Palette::muted, m_header);
    m_titleLine->addWidget(m_detail, Qt::AlignBaseline);
    if (auto* people = m_state->people()) {
        m_peopleBar = new MeetingPeopleBar(*people, false, m_header);
        connect(m_peopleBar, &MeetingPeopleBar::inviteRequested, this, [this] {
            if (m_services.canInvite())
                m_services.invite();
        });
        m_titleLine->addWidget(m_peopleBar, Qt::AlignRight);
    }
    m_save = new HeadButton(QStringLiteral("Save"), DSIconName::save, m_header);
    connect(m_save, &HeadButton::clicked, this, [this] { m_services.saveMeeting(model()); });
    m_titleLine->addWidget(m_save, Qt::AlignRight);
    m_share = new HeadButton(QStringLiteral("Share"), DSIconName::share, m_header);
    m_shareMenu = new QMenu(m_share);
    connect(m_share, &HeadButton::clicked, this, [this] {
        buildMenu();
        popupUnder(m_shareMenu, m_share);
    });
    m_titleLine->addWidget(m_share, Qt::AlignRight);
    return m_titleLine;
}

QWidget* MeetingPage::buildTabBar()
{
    m_tabBar = new TabBar(m_loadedPane);
    auto* tabs = new QHBoxLayout(m_tabBar);
    tabs->setSpacing(0);
    for (MeetingTab tab : kMeetingTabs) {
        auto* button = new TabButton(meetingTabText(tab), m_tabBar);
        connect(button, &TabButton::clicked, this, [this, tab] { m_state->selectTab(tab); });
        if (!m_tabButtons.isEmpty()) {
            // 28 apart where the page has the room, down to 8 in the narrowest page, so all four show whole.
            tabs->addSpacing(qRound(pt(8)));
            tabs->addItem(new QSpacerItem(qRound(pt(20)), 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
        }
        m_tabButtons.append(button);
        tabs->addWidget(button);
    }
    tabs->addStretch(1);
    return m_tabBar;
}

QWidget* MeetingPage::buildSharingRow()
{
    // The text draws at its own left edge: its row carries the page's side padding.
    m_sharingRow = new QWidget(m_loadedPane);
    auto* sharingRow = new QHBoxLayout(m_sharingRow);
    m_sharing = kitLine({}, Fonts::figtree(13), Palette::muted, m_sharingRow);
    sharingRow->addWidget(m_sharing, 1);
    return m_sharingRow;
}

QWidget* MeetingPage::buildExportAlert()
{
    m_exportAlert = new QWidget(m_loadedPane);
    m_exportAlert->setObjectName(QStringLiteral("ExportAlert"));
    auto* alert = new QHBoxLayout(m_exportAlert);
    alert->setSpacing(qRound(pt(12)));
    alert->addWidget(kitLine(QStringLiteral("Couldn\u2019t export"), Fonts::figtree(14, QFont::DemiBold), Palette::danger,
                             m_exportAlert));
    m_exportText = kitWrapped({}, Fonts::figtree(14), Palette::ink, 0, m_exportAlert);
    alert->addWidget(m_exportText, 1);
    auto* ok = new TextLink(QStringLiteral("OK"), Fonts::figtree(14, QFont::DemiBold), Palette::cobalt, m_exportAlert);
    connect(ok, &TextLink::clicked, this, [this] { model().clearExportError(); });
    alert->addWidget(ok);
    return m_exportAlert;
}

// A saved export says where it went, with the way to its folder.
QWidget* MeetingPage::buildSavedAlert()
{
    m_savedAlert = new QWidget(m_loadedPane);
    m_savedAlert->setObjectName(QStringLiteral("ExportSaved"));
    auto* saved = new QHBoxLayout(m_savedAlert);
    saved->setSpacing(qRound(pt(12)));
    saved->addWidget(kitLine(QStringLiteral("Saved"), Fonts::figtree(14, QFont::DemiBold), Palette::teal, m_savedAlert));
    m_savedText = kitWrapped({}, Fonts::figtree(14), Palette::ink, 0, m_savedAlert);
    saved->addWidget(m_savedText, 1);
    auto* show = new TextLink(QStringLiteral("Show in folder"), Fonts::figtree(14, QFont::DemiBold), Palette::cobalt,
                              m_savedAlert);
    show->setObjectName(QStringLiteral("ExportSavedShow"));
    connect(show, &TextLink::clicked, this, [this] { model().revealExport(); });
    saved->addWidget(show);
    auto* done = new TextLink(QStringLiteral("OK"), Fonts::figtree(14, QFont::DemiBold), Palette::cobalt, m_savedAlert);
    connect(done, &TextLink::clicked, this, [this] { model().clearExportError(); });
    saved->addWidget(done);
    return m_savedAlert;
}

QWidget* MeetingPage::buildTabs()
{
    const MeetingTabContext context{*m_state, m_services.clipboard(), m_services.urlOpener(), m_services.clock(),
                                    m_hasTeam};
    auto* tabHost = new QWidget(m_loadedPane);
    m_tabs = new QStackedLayout(tabHost);
    m_summaryTab = new SummaryTab(context, tabHost);
    m_transcriptTab = new TranscriptTab(model(), m_services.clipboard(), tabHost);
    m_minutesTab = new MinutesTab(
        context, m_services.minutesLayout(),
        [this](bool templateStep) { m_services.chooseLayout(model(), templateStep); }, tabHost);
    m_minutesTab->setLayoutImages(m_services.layoutImages());
    m_actionsTab = new ActionsTab(context, tabHost);
    m_tabs->addWidget(m_summaryTab);
    m_tabs->addWidget(m_transcriptTab);
    m_tabs->addWidget(m_minutesTab);
    m_tabs->addWidget(m_actionsTab);
    return tabHost;
}

MeetingPage::~MeetingPage()
{
    // Disconnect first: the state outlives the page until the editor's edits are saved.
    disconnect(m_state, nullptr, this, nullptr);
    disconnect(&m_state->model(), nullptr, this, nullptr);
    m_state->leave();
}

MeetingModel& MeetingPage::model() const { return m_state->model(); }

bool MeetingPage::titleAbove() const
{
    return m_titleLine->firstSharing(m_titleLine->geometry().width()) > 0;
}

void MeetingPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_appeared) {
        // Back on screen after it was taken off (not after a minimised window came back).
        if (!event->spontaneous())
            m_services.followAsk(m_state->ask());
        return;
    }
    m_appeared = true;
    m_state->appear();
}

void MeetingPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Taken off the screen (the shell moved on, the window closed), not minimised: the Ask dock no longer answers
    // about this meeting. Told here rather than when the page is deleted, which may be while its window is being
    // torn down.
    if (!event->spontaneous())
        m_services.followAsk(MeetingAskState{});
}

QString MeetingPage::shownState() const
{
    QWidget* current = m_stack->currentWidget();
    return current == m_loadingPane ? QStringLiteral("loading")
        : current == m_errorPane    ? QStringLiteral("error")
        : m_state->ask().editing    ? QStringLiteral("editor")
                                    : QStringLiteral("loaded");
}

int MeetingPage::sidePadding() const { return m_side; }

TextLink* MeetingPage::tabButton(MeetingTab tab) const { return m_tabButtons.value(kMeetingTabs.indexOf(tab)); }

QWidget* MeetingPage::currentTab() const { return m_tabs->currentWidget(); }

QString MeetingPage::exportFailure() const { return m_exportAlert->isHidden() ? QString() : m_exportText->text(); }

QString MeetingPage::loadFailure() const
{
    return m_stack->currentWidget() == m_errorPane ? m_errorText->text() : QString();
}

QString MeetingPage::exportSavedLine() const { return m_savedAlert->isHidden() ? QString() : m_savedText->text(); }

MeetingPeopleBar* MeetingPage::peopleBar() const
{
    return m_peopleBar && !m_peopleBar->isHidden() ? m_peopleBar : nullptr;
}

void MeetingPage::setHasTeam(bool hasTeam)
{
    if (hasTeam == m_hasTeam)
        return;
    m_hasTeam = hasTeam;
    m_actionsTab->setHasTeam(hasTeam);
    refresh();
}

QString MeetingPage::sharingLine() const { return m_sharingRow->isHidden() ? QString() : m_sharing->text(); }

void MeetingPage::applyAsk()
{
    m_services.followAsk(m_state->ask());
    refresh();
}

void MeetingPage::buildMenu()
{
    m_shareMenu->clear();
    m_shareMenu->addAction(QStringLiteral("Word document"), this, [this] { model().exportDocument(QStringLiteral("docx")); });
    m_shareMenu->addAction(QStringLiteral("PDF"), this, [this] { model().exportDocument(QStringLiteral("pdf")); });
    if (!model().minutes().text().isEmpty())
        m_shareMenu->addAction(QStringLiteral("Copy the minutes"), this,
                               [this] { m_services.clipboard().setText(model().minutes().text()); });
}

void MeetingPage::refresh()
{
    MeetingModel& meeting = model();
    if (!meeting.result()) {
        m_stack->setCurrentWidget(meeting.loadError() ? m_errorPane : m_loadingPane);
        m_errorText->setText(meeting.loadError().value_or(QString()));
        return;
    }
    m_stack->setCurrentWidget(m_loadedPane);

    const bool minutesText = !meeting.minutes().text().isEmpty();
    const int side = meeting.tab() == MeetingTab::minutes && minutesText ? 48 : 40;
    if (side != m_side) {
        m_side = side;
        const int inset = qRound(pt(side));
        m_header->layout()->setContentsMargins(inset, qRound(pt(32)), inset, 0);
        m_tabBar->layout()->setContentsMargins(inset, qRound(pt(16)), inset, 0);
        m_sharingRow->layout()->setContentsMargins(inset, qRound(pt(12)), inset, 0);
        m_exportAlert->layout()->setContentsMargins(inset, qRound(pt(12)), inset, 0);
        m_savedAlert->layout()->setContentsMargins(inset, qRound(pt(12)), inset, 0);
        for (QWidget* tab :
             {m_summaryTab, static_cast<QWidget*>(m_transcriptTab), static_cast<QWidget*>(m_actionsTab)}) {
            // A scrolling tab pads what it scrolls, so its scroll bar stays at the window's edge; the top margin is
            // the room the header keeps over it.
            QScrollArea* area = scrollingArea(tab);
            QWidget* padded = area && area->widget() ? area->widget() : tab;
            const QMargins margins = padded->contentsMargins();
            padded->setContentsMargins(inset, margins.top(), inset, margins.bottom());
        }
        m_minutesTab->setSide(side);
    }

    m_crumbTitle->setText(QStringLiteral("/ ") + meeting.title()); // the link's room stands for the space before
    m_title->setText(meeting.title());
    m_detail->setText(meeting.detailLine());
    const QString access = m_state->access();
    m_save->setVisible(access != QLatin1String("view"));
    m_share->setEnabled(!meeting.exporting());
    MeetingPeople* people = m_state->people();
    if (m_peopleBar) {
        // A meeting of the user's own shows its people only to a team; one shared with the user always does.
        m_peopleBar->setVisible(meeting.storedId() && (m_hasTeam || access != QLatin1String("owner")));
        m_peopleBar->setCanInvite(access == QLatin1String("owner") && m_hasTeam && m_services.canInvite());
    }
    const bool shared = people && access != QLatin1String("owner") && people->ownerName();
    m_sharingRow->setVisible(shared);
    if (shared)
        m_sharing->setText(QStringLiteral("Shared with you by ") + *people->ownerName() + QStringLiteral(" \u00B7 ")
                           + (access == QLatin1String("view") ? QStringLiteral("you can view and download")
                                                              : QStringLiteral("you can edit")));
    m_exportAlert->setVisible(meeting.exportError().has_value());
    m_exportText->setText(meeting.exportError().value_or(QString()));
    m_savedAlert->setVisible(meeting.exportSaved().has_value());
    if (const std::optional<QString>& path = meeting.exportSaved()) {
        const QFileInfo file(*path);
        m_savedText->setText(file.fileName() + QStringLiteral(" in ") + QDir::toNativeSeparators(file.absolutePath()));
    }

    const int index = kMeetingTabs.indexOf(meeting.tab());
    for (int i = 0; i < m_tabButtons.size(); ++i)
        static_cast<TabButton*>(m_tabButtons.at(i))->setChosen(i == index);
    m_tabs->setCurrentIndex(index);
}
