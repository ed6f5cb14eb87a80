/*
 * Sets down the rules of resolveLayout(), which turns a firm's layout, an optional template
 * reference, an optional letterhead choice and an optional format name into one concrete template,
 * style and head. The template is settled first: a usable reference, then a template of the
 * format's meeting kind, then the default one, then the firm's built-in style. The letterhead
 * depends on that result, because a template may bring a header of its own. firm() builds the
 * layout that the table rows vary, and the remaining tests cover template names taken from files
 * and the wording of meeting kinds.
 */
#include "minutes/layout/LayoutResolution.h"

#include "TestRegistry.h"
#include "platform/TextTrim.h"

#include <QTest>

// Lets std::optional<QString> serve as a test data column; QTest stores its columns as meta types,
// and the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
using Opt = std::optional<QString>;
const Opt none = std::nullopt;
// Returns Opt because QTest checks the streamed type against the column: a bare literal would be
// stored as a QString and not fit.
Opt s(const char* text)
{
    return QString::fromUtf8(text);
}

// Sets text lines alone; band and images stay absent, which is not the same as empty.
LetterheadPart part(QStringList lines)
{
    return LetterheadPart{std::nullopt, std::nullopt, lines};
}

MinutesTemplateRow row(const char* ref, const char* name, const char* kind, bool isDefault, bool header)
{
    MinutesTemplateRow r;
    // Drops the four characters of "own:", so "own:a" gives the id "a".
    r.id = QString::fromUtf8(ref).mid(4);
    r.ref = QString::fromUtf8(ref);
    r.name = QString::fromUtf8(name);
    r.meetingKind = QString::fromUtf8(kind);
    r.isDefault = isDefault;
    // Without a header the optional stays unset, which resolution reads as a template that brings
    // no head.
    if (header)
        r.look.header = part({QString::fromUtf8(name) + QStringLiteral(" head")});
    return r;
}

// Firm: A (all, default, with a header), B (board, no header), C (committee, header of an empty band only).
MinutesLayoutData firm(bool withPreview, const char* mode = "auto", const char* builtin = "formal")
{
    MinutesLayoutData layout;
    layout.builtin = QString::fromUtf8(builtin);
    layout.builtins = {{QStringLiteral("classic"), QStringLiteral("Classic")},
                       {QStringLiteral("modern"), QStringLiteral("Modern")},
                       {QStringLiteral("formal"), QStringLiteral("Formal")}};
    layout.letterheadMode = QString::fromUtf8(mode);
    MinutesTemplateRow c = row("own:c", "C", "committee", false, false);
    // The band is present but empty. That is enough to count as a header, as the row "empty band
    // is a header" relies on.
    c.look.header = LetterheadPart{QString(), std::nullopt, std::nullopt};
    layout.templates = {row("own:a", "A", "all", true, true), row("own:b", "B", "board", false, false), c};
    // Source and preview are set together, so a layout without a preview also says that there is
    // no letterhead.
    layout.letterhead.source = withPreview ? QStringLiteral("uploaded") : QStringLiteral("none");
    if (withPreview)
        layout.letterhead.preview = LetterheadPreview{QStringLiteral("docx"), part({QStringLiteral("Firm")}),
                                                      part({QStringLiteral("Foot")})};
    return layout;
}
} // namespace

class LayoutResolutionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resolve_data()
    {
        QTest::addColumn<MinutesLayoutData>("layout");
        QTest::addColumn<Opt>("ref");
        QTest::addColumn<Opt>("letterhead");
        QTest::addColumn<Opt>("format");
        QTest::addColumn<QString>("templateRef");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("builtin");
        QTest::addColumn<QString>("chosenLetterhead");
        QTest::addColumn<QString>("headKind"); // "" for no head

        const auto board = s("Board Meeting Template");
        // B is the board template and wins although A is the default. With an own template chosen
        // the built-in reads "classic", even though the firm's style is "formal".
        QTest::newRow("kind beats default") << firm(true) << none << none << board << "own:b" << "B" << "classic" << "own" << "docx";
        QTest::newRow("no kind: default") << firm(true) << none << none << none << "own:a" << "A" << "classic" << "own" << "docx";
        // Format names match by exact case, so this one gives no kind and the default template is
        // used.
        QTest::newRow("unknown format: default") << firm(true) << none << none << s("board meeting template") << "own:a" << "A" << "classic" << "own" << "docx";
        // No template has the kind "summary". A, of kind "all", is reached as the default and not
        // as a match for the kind.
        QTest::newRow("all never by kind") << firm(true) << none << none << s("Summary Minutes Template") << "own:a" << "A" << "classic" << "own" << "docx";
        QTest::newRow("exact own ref") << firm(true) << s("own:c") << none << board << "own:c" << "C" << "classic" << "own" << "docx";
        QTest::newRow("unknown own ref goes on by kind") << firm(true) << s("own:zz") << none << board << "own:b" << "B" << "classic" << "own" << "docx";
        QTest::newRow("builtin keeps templates out") << firm(true) << s("builtin:modern") << none << board << "builtin:modern" << "Modern" << "modern" << "own" << "docx";
        // A built-in reference stays among the built-ins: "gothic" is not offered, so the firm's
        // "formal" is taken and template A is not considered.
        QTest::newRow("unknown builtin takes the firm's") << firm(true) << s("builtin:gothic") << none << none << "builtin:formal" << "Formal" << "formal" << "own" << "docx";
        QTest::newRow("empty builtin is no reference") << firm(true) << s("builtin:") << none << board << "own:b" << "B" << "classic" << "own" << "docx";
        // The templates are cleared because default A would win otherwise. The unknown style
        // "sepia" is kept in the reference and the style; just the shown name falls back to
        // "Classic".
        QTest::newRow("firm style not offered: Classic") << [] { MinutesLayoutData l = firm(false, "none", "sepia"); l.templates.clear(); return l; }()
                                                         << none << none << none << "builtin:sepia" << "Classic" << "sepia" << "none" << "";
        // The firm's "auto" mode takes the firm's preview first, then the template's header, then
        // nothing. With no preview and A's header the result is "template".
        QTest::newRow("auto without preview: template head") << firm(false) << s("own:a") << none << none << "own:a" << "A" << "classic" << "template" << "template";
        QTest::newRow("auto with nothing: none") << firm(false) << s("own:b") << none << none << "own:b" << "B" << "classic" << "none" << "";
        QTest::newRow("own without preview: template") << firm(false) << s("own:a") << s("own") << none << "own:a" << "A" << "classic" << "template" << "template";
        // A built-in has no header to offer, so "template" turns into the firm's own letterhead,
        // or into "none" when there is no preview.
        QTest::newRow("template with builtin: own") << firm(true) << s("builtin:classic") << s("template") << none << "builtin:classic" << "Classic" << "classic" << "own" << "docx";
        QTest::newRow("template with builtin, no preview: none") << firm(false) << s("builtin:classic") << s("template") << none << "builtin:classic" << "Classic" << "classic" << "none" << "";
        // "auto" is worked out when it is the firm's mode. Given as the choice itself it is passed
        // on as it stands, and no head comes with it.
        QTest::newRow("given auto stays, no head") << firm(true) << s("own:a") << s("auto") << none << "own:a" << "A" << "classic" << "auto" << "";
        QTest::newRow("mode none beats preview") << firm(true, "none") << s("own:a") << none << none << "own:a" << "A" << "classic" << "none" << "";
        QTest::newRow("empty band is a header") << firm(false) << s("own:c") << s("template") << none << "own:c" << "C" << "classic" << "template" << "template";
        QTest::newRow("unknown choice passes") << firm(true) << s("own:a") << s("watermark") << none << "own:a" << "A" << "classic" << "watermark" << "";
    }
    void resolve()
    {
        QFETCH(MinutesLayoutData, layout);
        QFETCH(Opt, ref);
        QFETCH(Opt, letterhead);
        QFETCH(Opt, format);
        const LayoutResult result = resolveLayout(layout, ref, letterhead, format);
        QTEST(result.templateRef, "templateRef");
        QTEST(result.templateName, "templateName");
        QTEST(result.builtin, "builtin");
        QTEST(result.letterhead, "chosenLetterhead");
        QTEST(result.head ? result.head->kind : QString(), "headKind");
        // Holds for each row: the own flag agrees with the prefix of the resolved reference.
        QCOMPARE(result.own, result.templateRef.startsWith(QLatin1String("own:")));
    }

    // A template head with no footer of its own gets an empty part; the firm's footer flag never trims "own".
    void heads()
    {
        MinutesLayoutData layout = firm(true);
        // Turned off to show that the head still carries the whole "Foot" part when "own" is
        // resolved.
        layout.letterhead.footer = false;
        const LayoutResult own = resolveLayout(layout, s("own:a"), s("own"), none);
        QCOMPARE(own.head->footer, part({QStringLiteral("Foot")}));
        const LayoutResult fromTemplate = resolveLayout(layout, s("own:a"), s("template"), none);
        QVERIFY(fromTemplate.templateHead);
        QCOMPARE(fromTemplate.head->header, part({QStringLiteral("A head")}));
        QCOMPARE(fromTemplate.head->footer, LetterheadPart{});
    }

    void names_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        // Folder and extension go, "-" and "_" become spaces and the first letter is raised.
        QTest::newRow("dashes and underscores") << "/tmp/board-minutes_2024.docx" << "Board minutes 2024";
        // Once the separators are gone nothing is left, so a fixed name steps in.
        QTest::newRow("only separators") << "-__-.docx" << "My template";
        // The rest of the name keeps its case: "aGM" becomes "AGM", not "Agm".
        QTest::newRow("first letter only") << "aGM minutes.DOCX" << "AGM minutes";
        QTest::newRow("tabs trimmed") << "\tx\t.docx" << "X";
    }
    void names()
    {
        QFETCH(QString, input);
        QTEST(templateNameFromFile(input), "output");
    }

    void vocabulary()
    {
        QCOMPARE(minutesFormatForTemplate(s("General Meeting Template")), std::optional(MinutesFormat::agm));
        QVERIFY(!minutesFormatForTemplate(s("General meeting template")));
        QVERIFY(!minutesFormatForTemplate(none));
        QCOMPARE(meetingKindLabel(QStringLiteral("general")), QStringLiteral("AGMs and EGMs"));
        // Kinds are matched by exact case too; "Board" is unknown and gets the label for all
        // meetings.
        QCOMPARE(meetingKindLabel(QStringLiteral("Board")), QStringLiteral("All meetings"));
        QCOMPARE(templateKindOptions().size(), 5);
        // Trimming from the right stops at the newline, which is neither a space nor a tab, so
        // "\n" stays at the end.
        QCOMPARE(trimSpacesAndTabs(QStringLiteral(" \t a b\n\t ")), QStringLiteral("a b\n"));
    }
};
BOARDLYN_TEST(LayoutResolutionTest)
#include "LayoutResolutionTest.moc"
