/*
 * Builds the overview tab of a company's page and keeps it in step with the record. The
 * constructor makes each card once and fills it straight away; setDetail() stores a newer record
 * and runs the same fill methods again. Parts without controls are redrawn through renewPart(),
 * while reasons, questions and deadline rows go through KeyedRows, so their controls can outlast a
 * reload. A card must be made before its fill runs, because the fill finds it through a member the
 * maker has set. Clicks lead to the model, a dialog or the tab callback, and syncBusy() brings
 * back the model's busy state and error.
 */
#include "companies/company/views/CompanyOverview.h"

#include "book/BookServices.h"
#include "book/CompanyDayTexts.h"
#include "book/PelmarJurisdictions.h"
#include "book/views/CompanyPageParts.h"
#include "companies/company/AssigneeModel.h"
#include "companies/company/CompanyFactKeys.h"
#include "companies/company/CompanyOverviewModel.h"
#include "companies/company/views/AssigneeField.h"
#include "companies/company/views/EditCompanyDetails.h"
#include "companies/company/views/StandingQuestion.h"
#include "platform/Detached.h"
#include "ui/Card.h"
#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PmButton.h"
#include "ui/PmCard.h"
#include "ui/SideColumns.h"
#include "ui/SymbolBlock.h"
#include "ui/SystemSymbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kColumnGap = 20;
constexpr qreal kCardGap = 16;
constexpr qreal kRightWidth = 380;
constexpr qreal kLeastLeft = 300; // the standing and deadlines beside the details
constexpr qreal kInset = 18;
constexpr qreal kHeadlineSize = 17;
constexpr qreal kBodySize = 13;
constexpr qreal kReasonSize = 13.5;
constexpr qreal kSourceSize = 11.5;
constexpr qreal kRowLabelWidth = 128;
constexpr qreal kLeastDeadline = 200; // a deadline's badge and texts beside its action
const QColor kSourceColor = Palette::placeholder; // hints and source notes

// The accent colours the strip of the standing card, the icon colour its symbol, and the tile
// colour the block behind that symbol.
struct StandingLook {
    QColor accent;
    QColor icon;
    QColor tile;
};

StandingLook standingLook(const QString& status)
{
    if (status == QLatin1String("clear"))
        return {Palette::status::goodMark, Palette::status::good, Palette::status::goodFill};
    if (status == QLatin1String("due"))
        return {Palette::status::dueMark, Palette::status::due, Palette::status::dueFill};
    if (status == QLatin1String("exposed"))
        return {Palette::danger, Palette::status::bad, Palette::status::badFill};
    // "review" and any status not named above get the neutral information colours, so an
    // unfamiliar status still draws.
    return {Palette::status::infoMark, Palette::cobalt, Palette::status::infoWash};
}

QColor reasonFill(const QString& level)
{
    if (level == QLatin1String("exposed"))
        return Palette::status::badWash;
    if (level == QLatin1String("due"))
        return Palette::status::dueWash;
    // "review" lands here too: such a reason has the plain row fill and is set apart by the link
    // line that makeReason() adds.
    return Palette::surface::row;
}

// A white card with a coloured strip down its leading edge (the standing card).
class AccentCard : public QWidget {
public:
    AccentCard(const QColor& accent, QWidget* parent = nullptr) : QWidget(parent), m_accent(accent)
    {
        auto* layout = new QVBoxLayout(this);
        // The leading inset is 18 + 3 = 21 points because the strip painted below covers the first
        // 4; the content so keeps 17 points from the strip, close to the 18 on the other sides.
        layout->setContentsMargins(int(pt(kInset + 3)), int(pt(kInset)), int(pt(kInset)), int(pt(kInset)));
        layout->setSpacing(0);
    }
    // The cast holds because the constructor installs a QVBoxLayout and nothing here replaces it.
    QVBoxLayout* body() const { return static_cast<QVBoxLayout*>(layout()); }
    void setAccent(const QColor& accent)
    {
        if (accent == m_accent)
            return;
        m_accent = accent;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel, so that the outline, one unit wide and centred on the path,
        // stays inside the widget instead of being cut at its edge.
        const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), pt(14));
        painter.fillPath(shape, Palette::white);
        painter.save();
        // The clip makes the straight strip follow the rounded corners. It is undone before the
        // outline is drawn, since the outer half of the pen's width lies outside the shape and
        // would be cut away.
        painter.setClipPath(shape);
        painter.fillRect(QRectF(0, 0, pt(4), height()), m_accent);
        painter.restore();
        painter.setPen(QPen(Palette::line, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }

private:
    QColor m_accent;
};

// A symbol, or the check line icon, centred on a rounded tile.
SymbolBlock* overviewTile(QString symbol, qreal side, qreal radius, qreal points, QColor color, QColor fill,
                          bool lineIcon = false)
{
    // With lineIcon set the symbol's name is ignored and the check is drawn in its place. A
    // transparent fill with radius 0, as factRow() passes, leaves the bare symbol.
    const RoundedBlock::Look look{fill, std::nullopt, radius};
    if (lineIcon)
        return new SymbolBlock(look, SymbolBlock::LineIcon{DSIconName::check, points, 2.2, color}, side, nullptr);
    return new SymbolBlock(look, SymbolBlock::Symbol{std::move(symbol), points, QFont::Medium, color}, side, nullptr);
}

// The deadline badge's block: red when exposed, amber when due, else white.
RoundedBlock::Look deadlineBadgeLook(const QString& level)
{
    if (level == QLatin1String("exposed"))
        return {Palette::status::badWash, Palette::status::badEdge, 11};
    if (level == QLatin1String("due"))
        return {Palette::status::dueWash, Palette::status::dueEdge, 11};
    return {Palette::white, Palette::line, 11};
}

// The calendar badge of a deadline: month over day.
class DeadlineBadge : public RoundedBlock {
public:
    DeadlineBadge(const QString& dueDate, const QString& level, QWidget* parent = nullptr)
        : RoundedBlock(deadlineBadgeLook(level), parent)
    {
        const auto [day, month] = company::dayMonthParts(dueDate);
        m_day = day;
        m_month = month.toUpper();
        // An exposed deadline colours both lines of the badge; a due one colours the month and
        // leaves the day in ink, and other levels mute the month.
        if (level == QLatin1String("exposed")) {
            m_monthColor = m_dayColor = Palette::status::bad;
        } else if (level == QLatin1String("due")) {
            m_monthColor = Palette::status::due;
            m_dayColor = Palette::ink;
        } else {
            m_monthColor = Palette::muted;
            m_dayColor = Palette::ink;
        }
        setFixedSize(int(pt(48)), int(pt(52)));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base class paints the block first and has finished with its painter when it returns,
        // so the texts land on top and the second painter can open on the same widget.
        RoundedBlock::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(monthFont());
        painter.setPen(m_monthColor);
        painter.drawText(monthRect(), Qt::AlignCenter, m_month);
        painter.setFont(dayFont());
        painter.setPen(m_dayColor);
        painter.drawText(dayRect(), Qt::AlignCenter, m_day);
    }

private:
    static QFont monthFont()
    {
        QFont font = Fonts::figtree(10.5, QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.63);
        return font;
    }
    static QFont dayFont() { return Fonts::figtreeTabular(19, QFont::Bold); }
    // Both boxes are laid out for the fixed height of 52 points: the month runs from 8 to 22 and
    // the day from 21 to 45. A change of the badge's size or fonts needs these figures changed
    // with it.
    QRectF monthRect() const { return QRectF(0, pt(8), width(), pt(14)); }
    QRectF dayRect() const { return QRectF(0, pt(21), width(), pt(24)); }

    QString m_day;
    QString m_month;
    QColor m_monthColor, m_dayColor;
};

// A fact's label and value side by side, the value under the label when the card leaves it too little room, and
// the check mark at the end.
class FactLine : public QWidget {
public:
    FactLine(KitText* name, KitText* value, QWidget* mark, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_name(name)
        , m_value(value)
        , m_mark(mark)
    {
        // The line has no layout: its parts become children here and are placed by hand in
        // resizeEvent(). The mark may be null, for a fact without one.
        for (QWidget* part : {static_cast<QWidget*>(name), static_cast<QWidget*>(value), mark}) {
            if (part)
                part->setParent(this);
        }
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Layouts ask heightForWidth() only of a widget whose policy says so; without this a
        // wrapped value would not get the height its lines need.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // This must split the width exactly as resizeEvent() does. If the two disagreed, a value
        // would be cut off or leave an empty band below it.
        const int text = textWidth(width);
        const int markHeight = markSize().height();
        if (beside(width))
            return std::max({m_name->heightForWidth(int(pt(kRowLabelWidth))),
                             m_value->heightForWidth(text - int(pt(kRowLabelWidth) + pt(kGap))), markHeight});
        // Stacked, the heights of label and value add up with the 2-point gap between them,
        // whereas side by side the tallest part decides.
        return std::max(m_name->heightForWidth(text) + int(pt(kUnderGap)) + m_value->heightForWidth(text), markHeight);
    }
    QSize sizeHint() const override
    {
        const int width = int(pt(kRowLabelWidth) + pt(kGap)) + m_value->sizeHint().width()
            + (m_mark ? markSize().width() + int(pt(kGap)) : 0);
        // The height is worked out for the very width hinted, so the two match even where that
        // width puts the value under the label.
        return {width, heightForWidth(width)};
    }
    // A zero minimum lets a narrow card squeeze the line until the value moves under its label,
    // instead of the line holding the card wide.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int text = textWidth(width());
        if (m_mark) {
            const QSize side = markSize();
            // Pinned to the trailing edge and the top, so it stays level with the first line when
            // the value wraps.
            m_mark->setGeometry(width() - side.width(), 0, side.width(), side.height());
        }
        if (beside(width())) {
            const int label = int(pt(kRowLabelWidth));
            m_name->setGeometry(0, 0, label, m_name->heightForWidth(label));
            const int valueLeft = label + int(pt(kGap));
            m_value->setGeometry(valueLeft, 0, text - valueLeft, m_value->heightForWidth(text - valueLeft));
            return;
        }
        // Label and value both take the whole text width here; the mark's share stays reserved by
        // textWidth(), so neither runs under it.
        const int nameHeight = m_name->heightForWidth(text);
        m_name->setGeometry(0, 0, text, nameHeight);
        const int top = nameHeight + int(pt(kUnderGap));
        m_value->setGeometry(0, top, text, m_value->heightForWidth(text));
    }

private:
    static constexpr qreal kGap = 12;
    static constexpr qreal kUnderGap = 2;
    static constexpr qreal kLeastValue = 140;
    // The mark keeps the size it was made with.
    QSize markSize() const { return m_mark ? m_mark->minimumSize() : QSize(); }
    int textWidth(int width) const { return width - (m_mark ? markSize().width() + int(pt(kGap)) : 0); }
    // The value stays beside the label while at least 128 + 12 + 140 = 280 points are left for
    // text. A mark 16 points wide takes another 16 + 12, so such a line changes over below 308.
    bool beside(int width) const { return textWidth(width) >= pt(kRowLabelWidth) + pt(kGap) + pt(kLeastValue); }

    KitText* m_name;
    KitText* m_value;
    QWidget* m_mark;
};

// Label, value and an optional registry check mark, as the fee and details cards list them.
QWidget* factRow(bool first, const QString& label, const QString& value, bool check)
{
    auto* holder = new QWidget;
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The rule and the space under it separate a row from the one above, so the first row has
    // neither.
    if (!first)
        stack->addWidget(kitRule());
    auto* name = kitWrapped(label, Fonts::figtree(13.5), Palette::muted, 13.5 * 0.35);
    auto* text = kitWrapped(value, Fonts::figtree(13.5), Palette::ink, 13.5 * 0.35);
    text->setObjectName(QStringLiteral("factValue"));
    QWidget* mark = nullptr;
    if (check) {
        mark = overviewTile(QStringLiteral("checkmark.circle"), 16, 0, 12, Palette::teal, Qt::transparent);
        // The mark is a drawing without text, so its meaning is given here for assistive tools.
        mark->setAccessibleName(QStringLiteral("From the register"));
    }
    auto* line = new FactLine(name, text, mark, holder);
    line->setContentsMargins(0, 0, 0, 0);
    stack->addSpacing(first ? 0 : int(pt(9)));
    stack->addWidget(line);
    stack->addSpacing(int(pt(9)));
    return holder;
}

QString eventSymbol(const QString& kind)
{
    if (kind == QLatin1String("company_created"))
        return QStringLiteral("plus");
    if (kind == QLatin1String("filing_filed") || kind == QLatin1String("minutes_approved"))
        return QStringLiteral("checkmark");
    if (kind == QLatin1String("filing_prepared") || kind == QLatin1String("document_read"))
        return QStringLiteral("doc.text");
    if (kind == QLatin1String("person_added") || kind == QLatin1String("person_ceased"))
        return QStringLiteral("person.2");
    if (kind == QLatin1String("registry_refreshed"))
        return QStringLiteral("arrow.triangle.2.circlepath");
    // Kinds not listed above still get a symbol, so an event of an unfamiliar kind can be drawn.
    return QStringLiteral("calendar");
}

Card* companyCard()
{
    auto* card = new Card(CardLook::company(), pt(kInset));
    return card;
}

// Draws afresh a part of a card that holds no control, in the place of the one before (the first when there was
// none): returns its column.
QVBoxLayout* renewPart(QVBoxLayout* body, QWidget*& part, int firstAt, qreal spacing = 0)
{
    // The old place is read before renewCardContent() puts a new widget in `part`; afterwards the
    // old one could no longer be looked up. firstAt counts only while `part` is null.
    const int at = part ? body->indexOf(part) : firstAt;
    QVBoxLayout* column = renewCardContent(body, part, spacing);
    body->insertWidget(at, part);
    // The part comes back shown. A caller that wants it hidden has to hide it after this call, as
    // fillStanding() does with the exposure.
    part->show();
    return column;
}
} // namespace

// One deadline: its rule above (but for the first), the badge and texts leading and the action trailing; in a narrow
// card the action goes under the texts. The action stays the same button while the deadline is on the record.
class OverviewDeadlineRow : public QWidget {
public:
    // Makes the frame and the button, whose label is fixed from here on. The texts stay empty
    // until showDeadline() has run, so a new row needs that call before it is of use.
    explicit OverviewDeadlineRow(const QString& action)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_rule = kitRule(this);
        column->addWidget(m_rule);
        m_holder = new QWidget(this);
        column->addWidget(m_holder);
        m_lead = new QWidget(m_holder);
        m_leadColumn = new QVBoxLayout(m_lead);
        m_leadColumn->setContentsMargins(0, 0, 0, 0);
        m_button = new PmSmallButton(action, false, false, m_holder);
        new LeadTrailLayout(m_lead, m_button, pt(kLeastDeadline), pt(10), true, m_holder);
    }

    PmSmallButton* button() const { return m_button; }

    // Can be called again for a newer record: it redraws the badge and texts and leaves the button
    // alone. Whether the row is first has to be passed each time, since a deadline above it may
    // have gone.
    void showDeadline(const PelmarDeadline& deadline, bool first, const Clock& clock)
    {
        m_rule->setVisible(!first);
        // The first row sits 2 points under the card's head; later ones keep 12 points from the
        // rule above them.
        m_holder->setContentsMargins(0, int(pt(first ? 2 : 12)), 0, int(pt(12)));
        QVBoxLayout* column = renewPart(m_leadColumn, m_texts, 0);
        auto* row = new QHBoxLayout;
        row->setSpacing(int(pt(14)));
        row->addWidget(new DeadlineBadge(deadline.dueDate, deadline.level), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(int(pt(3)));
        texts->addWidget(kitWrapped(deadline.title, Fonts::figtree(14, QFont::DemiBold), Palette::ink, 14 * 0.35));
        const bool exposed = deadline.level == QLatin1String("exposed");
        const bool due = deadline.level == QLatin1String("due");
        // How far off, the day and the law as one paragraph: its lines break between words, under the title.
        QString rest = QStringLiteral(" \u00B7 ") + company::dayMonthYearText(deadline.dueDate);
        // A deadline without a source ends after its date, with no separator left hanging.
        if (deadline.source)
            rest += QStringLiteral(" \u00B7 ") + *deadline.source;
        QLabel* meta = plainRunsLabel({{company::dueText(deadline.dueDate, clock),
                                        Fonts::figtree(12.5, exposed || due ? QFont::DemiBold : QFont::Normal),
                                        exposed   ? Palette::status::bad
                                            : due ? Palette::status::due
                                                  : Palette::muted},
                                       {rest, Fonts::figtree(12.5), Palette::muted}});
        meta->setObjectName(QStringLiteral("deadlineLine"));
        texts->addWidget(meta);
        // The texts take the spare width, so the badge keeps its fixed size at the leading edge.
        row->addLayout(texts, 1);
        column->addLayout(row);
    }

private:
    QWidget* m_rule;
    QWidget* m_holder;
    QWidget* m_lead;
    QVBoxLayout* m_leadColumn;
    QWidget* m_texts = nullptr;
    PmSmallButton* m_button;
};

CompanyOverview::CompanyOverview(const PelmarCompanyDetail& detail, CompanyOverviewModel& model, BookServices& services,
                                 DeskDialogs& dialogs, GoTab goTab, QWidget* parent)
    : QWidget(parent), m_detail(detail), m_model(model), m_services(services), m_dialogs(dialogs), m_goTab(std::move(goTab))
{
    setObjectName(QStringLiteral("companyOverview"));
    // Made before the cards because detailsCard() binds the assignee field to it. The company's id
    // is handed over here once and setDetail() passes no new one, so later records have to be of
    // the same company.
    m_assigneeModel
        = new AssigneeModel(m_services.pelmar(), m_services.openBook(), m_detail.company.id, m_model.reload(), this);
    // The details go under the standing and deadlines when the page is too narrow for both columns.
    auto* frame = new SideColumns(kRightWidth, kColumnGap, kLeastLeft, this);
    auto* leftHolder = new QWidget(this);
    auto* left = new QVBoxLayout(leftHolder);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(int(pt(kCardGap)));
    // Each card is filled as it is made, so the controls are made in the order they show, the order Tab takes.
    left->addWidget(standingCard());
    fillStanding();
    left->addWidget(deadlinesCard());
    fillDeadlines();
    left->addWidget(activityCard());
    fillActivity();
    left->addStretch(1);
    frame->addWidget(leftHolder);

    auto* rightHolder = new QWidget(this);
    auto* right = new QVBoxLayout(rightHolder);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(int(pt(kCardGap)));
    right->addWidget(feeCard());
    fillFee();
    right->addWidget(detailsCard());
    fillDetails();
    right->addWidget(obligationsCard());
    fillObligations();
    right->addStretch(1);
    frame->addWidget(rightHolder);

    // Started after the cards exist, so the assignee field is already connected when the team
    // arrives.
    detached(m_assigneeModel, m_assigneeModel->loadTeam(), "team load");
    // The constructor calls the fill methods one by one and not fill(), so the state of the new
    // buttons has to be set here as well.
    syncBusy();
    connect(&m_model, &CompanyOverviewModel::changed, this, &CompanyOverview::syncBusy);
}

void CompanyOverview::setDetail(const PelmarCompanyDetail& detail)
{
    // Replaced before the fills, which read m_detail and not an argument. The click handlers read
    // it too, so they act on the latest record.
    m_detail = detail;
    fill();
}

void CompanyOverview::fill()
{
    fillStanding();
    fillDeadlines();
    fillActivity();
    fillFee();
    fillDetails();
    fillObligations();
    // Rows made during the fill bring new buttons that know nothing of a running action; this
    // gives them the model's current state.
    syncBusy();
}

QList<StandingQuestion*> CompanyOverview::questions() const
{
    return m_questionRows->rows();
}

QWidget* CompanyOverview::standingCard()
{
    auto* card = new AccentCard(standingLook(m_detail.company.standing.status).accent);
    card->setObjectName(QStringLiteral("standingCard"));
    // Kept as a plain widget and cast back to AccentCard in fillStanding(), so this member must
    // keep pointing to an AccentCard.
    m_standing = card;
    m_reasonsPart = new QWidget(card);
    auto* reasons = new QVBoxLayout(m_reasonsPart);
    reasons->setContentsMargins(0, int(pt(16)), 0, 0);
    reasons->setSpacing(int(pt(8)));
    m_reasons = std::make_unique<KeyedRows<QWidget>>(reasons);
    // Reasons and questions are the fixed points of the card. The first fillStanding() puts the
    // head at 0 and the exposure right behind the reasons, which gives the order head, reasons,
    // exposure, questions; later fills reuse those places.
    card->body()->addWidget(m_reasonsPart);
    // The questions stay put across reloads, so what is picked in one survives the save of another.
    m_questionsPart = new QWidget(card);
    auto* part = new QVBoxLayout(m_questionsPart);
    part->setContentsMargins(0, 0, 0, 0);
    part->setSpacing(0);
    part->addSpacing(int(pt(16)));
    part->addWidget(kitRule());
    part->addSpacing(int(pt(14)));
    auto* questions = new QVBoxLayout;
    questions->setSpacing(int(pt(14)));
    m_questionRows = std::make_unique<KeyedRows<StandingQuestion>>(questions);
    part->addLayout(questions);
    part->addSpacing(int(pt(14)));
    card->body()->addWidget(m_questionsPart);
    return card;
}

QWidget* CompanyOverview::makeReason(const PelmarStandingReason& reason)
{
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(pt(3)));
    stack->addWidget(kitWrapped(reason.text, Fonts::figtree(kReasonSize), Palette::ink, kReasonSize * 0.3));
    if (reason.source)
        stack->addWidget(kitWrapped(*reason.source, Fonts::figtree(kSourceSize), kSourceColor));
    auto* box = new TintedBox(content, reasonFill(reason.level), 10, QMargins(13, 11, 13, 11));
    // The box already holds the content at this point, so lines added to `stack` below still show
    // inside it. The whole box is then put into a press, which makes all of it clickable.
    if (reason.level != QLatin1String("review"))
        return box;
    // A reason to review what was read leads to the details, where they can be checked and corrected.
    stack->addSpacing(int(pt(3)));
    stack->addWidget(kitLine(QStringLiteral("Review the details \u2192"), Fonts::figtree(kSourceSize, QFont::DemiBold),
                             Palette::cobalt));
    auto* press = new PlainPress;
    press->setObjectName(QStringLiteral("reviewReason"));
    // The press has no label of its own, so the reason's text serves as its name for assistive
    // tools.
    press->setAccessibleName(reason.text);
    auto* holder = new QVBoxLayout(press);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(box);
    connect(press, &PlainPress::clicked, this, &CompanyOverview::openDetailsEditor);
    return press;
}

void CompanyOverview::fillStanding()
{
    const PelmarStanding& standing = m_detail.company.standing;
    const auto rules = m_services.jurisdictions().jurisdiction(m_services.jurisdictions().countryCode(m_detail.company.facts));
    const StandingLook look = standingLook(standing.status);
    auto* card = static_cast<AccentCard*>(m_standing);
    card->setAccent(look.accent);

    QVBoxLayout* column = renewPart(card->body(), m_standingHead, 0);
    auto* top = new QHBoxLayout;
    top->setSpacing(int(pt(12)));
    // A clear standing draws the check line icon at 20 points, and the triangle named below is
    // then ignored. "review" gets the eye; the remaining statuses share the triangle at 16 and
    // differ in colour.
    const bool clear = standing.status == QLatin1String("clear");
    top->addWidget(overviewTile(standing.status == QLatin1String("review") ? QStringLiteral("eye")
                                                                            : QStringLiteral("exclamationmark.triangle"),
                                38, 11, clear ? 20 : 16, look.icon, look.tile, clear),
                   0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(int(pt(3)));
    QFont headlineFont = Fonts::figtree(kHeadlineSize, QFont::DemiBold);
    headlineFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.255);
    auto* headline = kitWrapped(overview::headline(standing.status), headlineFont, Palette::ink, kHeadlineSize * 0.35);
    headline->setObjectName(QStringLiteral("standingHeadline"));
    words->addWidget(headline);
    auto* summary = kitWrapped(overview::summary(standing, rules), Fonts::figtree(kBodySize), Palette::muted);
    summary->setObjectName(QStringLiteral("standingSummary"));
    words->addWidget(summary);
    top->addLayout(words, 1);
    column->addLayout(top);

    // A reason kept from the record before keeps its box, and the focus on its press.
    const auto open = overview::openReasons(standing);
    m_reasons->show(
        open,
        [](const PelmarStandingReason& reason) {
            // Level, text and source together form the key, so a reason that changed in any of
            // them gets a new box, which is why the update callback at the end is empty. The
            // separator keeps the parts apart: without it "ab" + "c" and "a" + "bc" would make the
            // same key.
            return reason.level + u'\x1f' + reason.text + u'\x1f' + reason.source.value_or(QString());
        },
        [this](const PelmarStandingReason& reason) { return makeReason(reason); }, [](QWidget&, const auto&) {});
    // Hidden as a whole, because its top margin of 16 points would otherwise leave a gap without
    // reasons.
    m_reasonsPart->setVisible(!open.isEmpty());

    // The index is looked up afresh since the head now stands before the reasons; it matters only
    // for the first fill, as later ones find the exposure's own place.
    QVBoxLayout* exposure = renewPart(card->body(), m_exposure, card->body()->indexOf(m_reasonsPart) + 1);
    // Has to follow renewPart(), which shows the part. Without an exposure the part stays empty
    // and hidden but keeps its place in the card.
    m_exposure->setVisible(standing.exposure.has_value());
    if (standing.exposure) {
        exposure->addSpacing(int(pt(12)));
        auto* row = new QHBoxLayout;
        row->setSpacing(int(pt(8)));
        row->addWidget(
            overviewTile(QStringLiteral("exclamationmark.triangle"), 16, 0, 13, Palette::status::bad, Qt::transparent),
            0, Qt::AlignTop);
        QList<PlainRun> runs{{standing.exposure->text, Fonts::figtree(kReasonSize), Palette::ink}};
        if (standing.exposure->source)
            runs.append({QStringLiteral("  ") + *standing.exposure->source, Fonts::figtree(kSourceSize), kSourceColor});
        QLabel* line = plainRunsLabel(runs);
        line->setObjectName(QStringLiteral("exposureLine"));
        row->addWidget(line, 1);
        exposure->addLayout(row);
    }
    syncQuestions();
}

void CompanyOverview::syncQuestions()
{
    const int minYear = overview::minYear(m_detail.company.facts);
    const QList<PelmarMissingFact>& missing = m_detail.company.standing.missingFacts;
    // The year menu starts at the incorporation year: a new one is drawn when that changed.
    m_questionRows->show(
        missing, [minYear](const PelmarMissingFact& fact) { return fact.field + u'\x1f' + QString::number(minYear); },
        [this, minYear](const PelmarMissingFact& fact) { return makeQuestion(fact.field, fact.question, minYear); },
        [](StandingQuestion& question, const PelmarMissingFact& fact) { question.setQuestion(fact.question); });
    m_questionsPart->setVisible(!missing.isEmpty());
}

StandingQuestion* CompanyOverview::makeQuestion(const QString& field, const QString& text, int minYear)
{
    // The callbacks hold this guarded pointer and not the overview itself, so an answer given
    // after the model is gone is dropped.
    QPointer<CompanyOverviewModel> model(&m_model);
    return new StandingQuestion(
        field, text, minYear,
        [model, field](PelmarFactValue value) {
            // Only the field asked about is sent, not the whole set of facts.
            if (model)
                detached(model, model->answerFacts(PelmarFacts{{field, PelmarFact{value, {}, {}, {}}}}),
                         "standing answer");
        },
        [model] {
            // This callback answers a different fact from the one above: it sends no_agm_held as
            // true, whichever field the question is about.
            if (model)
                detached(model,
                         model->answerFacts(PelmarFacts{{QStringLiteral("no_agm_held"), PelmarFact{PelmarFactValue(true), {}, {}, {}}}}),
                         "standing answer");
        },
        m_services.clock(), m_questionsPart);
}

Card* CompanyOverview::deadlinesCard()
{
    Card* card = companyCard();
    card->setObjectName(QStringLiteral("deadlinesCard"));
    m_deadlinesCard = card;
    m_noDeadlines = kitWrapped(QString(), Fonts::figtree(kBodySize), Palette::muted, 3);
    // Text, rows and error are added in the order they show. The head is missing here because it
    // names the law and is drawn by fillDeadlines(), which inserts it at the top.
    card->addContent(m_noDeadlines);
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_deadlineRows = std::make_unique<KeyedRows<OverviewDeadlineRow>>(column);
    card->addContent(rows);
    auto* error = kitWrapped(QString(), Fonts::figtree(kBodySize), Palette::danger);
    error->setObjectName(QStringLiteral("overviewError"));
    // Stays hidden until syncBusy() finds an error text in the model.
    error->hide();
    m_deadlinesError = error;
    card->addContent(error);
    return card;
}

void CompanyOverview::fillDeadlines()
{
    const auto rules
        = m_services.jurisdictions().jurisdiction(m_services.jurisdictions().countryCode(m_detail.company.facts));
    renewPart(m_deadlinesCard->body(), m_deadlinesHead, 0)
        ->addWidget(
            new PmCardHead(QStringLiteral("Deadlines"), rules ? std::optional<QString>(rules->law) : std::nullopt));
    // The text is set on every fill, even with deadlines on the record, so it fits the current
    // facts and rules whenever the line is shown.
    m_noDeadlines->setText(overview::noDeadlinesText(m_detail.company.facts, rules));
    m_noDeadlines->setVisible(m_detail.deadlines.isEmpty());
    m_deadlineRows->show(
        m_detail.deadlines, [](const PelmarDeadline& deadline) { return deadline.id(); },
        [this](const PelmarDeadline& deadline) {
            // The label is chosen when the row is made and the update callback below does nothing,
            // so a kept row keeps its label.
            auto* row = new OverviewDeadlineRow(deadlineAction(deadline.kind).label);
            connect(row->button(), &PlainPress::clicked, this, [this, id = deadline.id()] {
                // The row remembers the deadline's id and not its position, which a reload can
                // shift: when the first of three deadlines goes, the third moves from index 2 to
                // 1. If the id is no longer on the record, the click does nothing.
                for (qsizetype i = 0; i < m_detail.deadlines.size(); ++i) {
                    if (m_detail.deadlines.at(i).id() == id)
                        return runDeadline(int(i));
                }
            });
            return row;
        },
        [](OverviewDeadlineRow&, const PelmarDeadline&) {});
    // Drawn once they are in order: the first has no rule above it.
    m_deadlineButtons.clear();
    // Row i is taken to show deadline i, so this relies on m_deadlineRows holding one row for each
    // deadline in the record's order. The button list is rebuilt along with it, which leaves out
    // the buttons of rows that went.
    for (qsizetype i = 0; i < m_deadlineRows->rows().size(); ++i) {
        OverviewDeadlineRow* row = m_deadlineRows->rows().at(i);
        row->showDeadline(m_detail.deadlines.at(i), i == 0, m_services.clock());
        m_deadlineButtons.append(row->button());
    }
}

Card* CompanyOverview::activityCard()
{
    Card* card = companyCard();
    m_activityCard = card;
    card->addContent(new PmCardHead(QStringLiteral("Activity")));
    return card;
}

void CompanyOverview::fillActivity()
{
    // Without events the card disappears altogether, head included.
    m_activityCard->setVisible(!m_detail.events.isEmpty());
    QVBoxLayout* rows = renewPart(m_activityCard->body(), m_activity, 1, 10);
    // Shows at most the first eight events, in the order the record gives them; a shorter list is
    // taken whole.
    for (const PelmarEvent& event : m_detail.events.mid(0, 8)) {
        auto* row = new QHBoxLayout;
        row->setSpacing(int(pt(10)));
        row->addWidget(overviewTile(eventSymbol(event.kind), 26, 8, 11, Palette::muted, Palette::surface::pill));
        // An event without a detail is described by its kind: "filing_filed" becomes "filing
        // filed". replace() changes the string it is called on, so it works on a copy and the
        // record's kind stays as it was.
        const QString text = event.detail.value_or(QString(event.kind).replace(QLatin1Char('_'), QLatin1Char(' ')));
        auto* said = kitWrapped(text, Fonts::figtree(kBodySize), Palette::ink);
        said->setObjectName(QStringLiteral("activityText"));
        row->addWidget(said, 1, Qt::AlignVCenter);
        row->addWidget(kitLine(company::dayMonthYearText(event.occurredOn), Fonts::figtree(12), kSourceColor));
        rows->addLayout(row);
    }
}

Card* CompanyOverview::feeCard()
{
    Card* card = companyCard();
    card->setObjectName(QStringLiteral("feeCard"));
    m_feeCard = card;
    auto* inputs = new PmSmallButton(QStringLiteral("Inputs"), false, true);
    // The fee's inputs are among the company's facts, so this button opens the same editor as
    // "Edit" on the details card.
    connect(inputs, &PlainPress::clicked, this, &CompanyOverview::openDetailsEditor);
    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->addWidget(new PmCardHead(QStringLiteral("CIPC fee and assurance")), 1);
    headRow->addWidget(inputs);
    card->addContent(head);
    return card;
}

void CompanyOverview::fillFee()
{
    m_feeCard->setVisible(m_detail.za.has_value());
    QVBoxLayout* column = renewPart(m_feeCard->body(), m_fee, 1);
    // Left only after the part was renewed, so figures of an earlier record do not linger in the
    // hidden card.
    if (!m_detail.za)
        return;
    const PelmarZA& za = *m_detail.za;
    // Without a fee the row asks for the turnover in the place of an amount. As the first row it
    // has no rule above it.
    column->addWidget(factRow(true, QStringLiteral("Annual return fee"),
                              za.fee ? overview::feeText(*za.fee) : QStringLiteral("Add the annual turnover"), false));
    column->addWidget(
        factRow(false, QStringLiteral("Public interest score"), overview::wholeText(za.publicInterestScore), false));
    column->addWidget(
        factRow(false, QStringLiteral("Financial statements"), overview::assuranceText(za.assurance), false));
    column->addSpacing(int(pt(8)));
    auto* note = new QHBoxLayout;
    note->setSpacing(int(pt(4)));
    note->addWidget(kitWrapped(za.why, Fonts::figtree(kBodySize), Palette::muted), 1);
    column->addLayout(note);
    column->addWidget(kitWrapped(za.source, Fonts::figtree(kSourceSize), kSourceColor));
}

Card* CompanyOverview::detailsCard()
{
    Card* card = companyCard();
    card->setObjectName(QStringLiteral("detailsCard"));
    m_detailsCard = card;
    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, int(pt(12)));
    headRow->setSpacing(int(pt(8)));
    QFont titleFont = Fonts::figtree(14.5, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.145);
    headRow->addWidget(kitLine(QStringLiteral("Company details"), titleFont, Palette::ink));
    auto* edit = new PmSmallButton(QStringLiteral("Edit"), false, true);
    edit->setObjectName(QStringLiteral("editDetails"));
    edit->setIcon(DSIconName::edit);
    connect(edit, &PlainPress::clicked, this, &CompanyOverview::openDetailsEditor);
    m_edit = edit;
    headRow->addWidget(edit);
    headRow->addStretch(1);
    card->addContent(head);
    // Made once with the card, so the picker outlives the redrawing of the facts. fillDetails()
    // inserts the facts at index 1, between the head and this field.
    m_assignee = new AssigneeField(*m_assigneeModel, m_detail.company.assigneeUserId);
    card->addContent(m_assignee);
    return card;
}

void CompanyOverview::fillDetails()
{
    const auto& store = m_services.jurisdictions();
    const auto rules = store.jurisdiction(store.countryCode(m_detail.company.facts));
    QVBoxLayout* column = renewPart(m_detailsCard->body(), m_facts, 1);
    // A record without facts is treated as one with an empty set: no rows are drawn and the rest
    // of the card still works.
    const PelmarFacts facts = m_detail.company.facts.value_or(PelmarFacts{});
    bool first = true;
    // The label list decides both the order and the choice of rows: a fact without a label there
    // is not shown, and a label without a fact is passed over.
    for (const auto& [key, label] : company::factLabels()) {
        const auto found = facts.constFind(key);
        if (found == facts.constEnd())
            continue;
        // The check mark goes by the fact's own source, so one card can mix marked and unmarked
        // rows.
        column->addWidget(factRow(first, overview::factRowLabel(key, rules),
                                  company::factDisplayText(*found, key, rules, &store),
                                  found->source == QStringLiteral("cac")));
        // Cleared only after a row was drawn; a fact passed over at the start must not leave the
        // first visible row with a rule above it.
        first = false;
    }
    if (const auto line = overview::registryLineText(m_detail.company.facts, rules)) {
        column->addSpacing(int(pt(12)));
        column->addWidget(kitRule());
        column->addSpacing(int(pt(10)));
        auto* row = new QHBoxLayout;
        row->setSpacing(int(pt(6)));
        auto* check = new DSIcon(DSIconName::check, 13, 2);
        check->setColor(Palette::teal);
        row->addWidget(check);
        auto* text = kitWrapped(*line, Fonts::figtree(12), Palette::muted);
        text->setObjectName(QStringLiteral("registryLine"));
        row->addWidget(text, 1);
        column->addLayout(row);
    }
    // The assignee is not one of the drawn facts, so it is passed on separately. This is also how
    // the picker comes to show a finished assignment.
    m_assignee->setCurrent(m_detail.company.assigneeUserId);
}

Card* CompanyOverview::obligationsCard()
{
    Card* card = companyCard();
    card->setObjectName(QStringLiteral("obligationsCard"));
    m_obligationsCard = card;
    card->addContent(new PmCardHead(QStringLiteral("Other obligations"), QStringLiteral("Tax & payroll")));
    // The link sits in a holder with the space above it, so hiding the holder removes both.
    m_tellUsMore = new QWidget;
    auto* spaced = new QVBoxLayout(m_tellUsMore);
    spaced->setContentsMargins(0, int(pt(4)), 0, 0);
    auto* link = new PlainPress;
    auto* layout = new QHBoxLayout(link);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tellUsMoreText = kitWrapped(QString(), Fonts::figtree(13, QFont::Medium), Palette::cobalt);
    layout->addWidget(m_tellUsMoreText);
    link->setObjectName(QStringLiteral("tellUsMore"));
    connect(link, &PlainPress::clicked, this, &CompanyOverview::openDetailsEditor);
    spaced->addWidget(link);
    card->addContent(m_tellUsMore);
    return card;
}

void CompanyOverview::fillObligations()
{
    // Index 1 places the list between the card's head and the link made with the card.
    QVBoxLayout* column = renewPart(m_obligationsCard->body(), m_obligations, 1);
    bool first = true;
    for (const PelmarObligation& obligation : m_detail.obligations.applicable) {
        if (!first)
            column->addWidget(kitRule());
        auto* holder = new QWidget;
        auto* stack = new QVBoxLayout(holder);
        stack->setContentsMargins(0, first ? 0 : int(pt(9)), 0, int(pt(9)));
        stack->setSpacing(int(pt(2)));
        stack->addWidget(kitWrapped(obligation.title, Fonts::figtree(13.5, QFont::Medium), Palette::ink));
        stack->addWidget(kitWrapped(obligation.regulator + QStringLiteral(" \u00B7 ") + obligation.cycle,
                                    Fonts::figtree(12), Palette::muted));
        column->addWidget(holder);
        // Every obligation draws a row, so `first` holds for the opening one alone, which goes
        // without a rule and top space.
        first = false;
    }
    const bool missing = !m_detail.obligations.missing.isEmpty();
    // The link shows only while facts are missing. Its text is left as it was when hidden, and set
    // again before it next shows.
    m_tellUsMore->setVisible(missing);
    if (missing)
        m_tellUsMoreText->setText(overview::missingObligationsText(m_detail.obligations.missing));
}

void CompanyOverview::runDeadline(int index)
{
    // An index outside the current list is ignored, and so is a click while the model is busy,
    // even for an action that merely changes the tab.
    if (index < 0 || index >= m_detail.deadlines.size() || m_model.busy())
        return;
    const DeadlineAction action = deadlineAction(m_detail.deadlines.at(index).kind);
    if (action.kind == DeadlineAction::Kind::GoTab) {
        // The tab callback may be empty; the click then has no effect, and it does not fall
        // through to the annual return below.
        if (m_goTab)
            m_goTab(action.tab);
        return;
    }
    // Reached for an action that is not a change of tab. The task is tied to the model and not to
    // this widget, and receives the tab callback as well.
    detached(&m_model, m_model.prepareAnnualReturn(m_goTab), "annual return");
}

void CompanyOverview::openDetailsEditor()
{
    // The dialog may still be open when the page and its model are gone, so saving goes through a
    // guarded pointer and then returns a message instead of reaching for the model.
    QPointer<CompanyOverviewModel> model(&m_model);
    auto save = [model](PelmarFacts facts) -> QCoro::Task<std::optional<QString>> {
        if (!model)
            co_return QStringLiteral("This company is no longer open.");
        co_return co_await model->saveFacts(std::move(facts));
    };
    // The editor starts from the facts on the record at the time of the click, or from an empty
    // set when there are none.
    m_dialogs.open(new EditCompanyDetails(m_detail.company.facts.value_or(PelmarFacts{}), m_services.jurisdictions(),
                                          m_services.clock(), save));
}

void CompanyOverview::syncBusy()
{
    // Runs on each change of the model and after each fill, so it covers both a new busy state and
    // new buttons.
    for (const auto& button : m_deadlineButtons) {
        if (button)
            button->setEnabled(!m_model.busy());
    }
    if (auto* error = qobject_cast<KitText*>(m_deadlinesError)) {
        error->setText(m_model.error());
        // An empty error hides the line, so a message disappears as soon as the model has cleared
        // it and announced the change.
        error->setVisible(!m_model.error().isEmpty());
    }
}
