#include "FocusRingRoom.h"
#include "TestRegistry.h"
#include "WhiteHost.h"
#include "ui/BackLink.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/TitledPress.h"

#include <QTest>
#include <functional>

namespace {
constexpr int kLeastRoom = 3; // clear pixels between the ring and the text it frames

using MakePress = std::function<PlainPress*(QWidget*)>;
} // namespace

Q_DECLARE_METATYPE(MakePress)

// The keyboard-focus ring of a control that shows only text stands off that text, so the text stays readable and the
// ring reads as a frame around it.
class TextPressRingTest : public QObject {
    Q_OBJECT
private slots:
    void ringLeavesRoomAroundTheText_data()
    {
        QTest::addColumn<MakePress>("make");
        QTest::addColumn<int>("width"); // 0: as wide as it asks to be
        QTest::addColumn<bool>("vertical"); // its height leaves room above and below too
        // The minutes header's way to write them again, in its 36-point row.
        QTest::newRow("Write again") << MakePress([](QWidget* parent) {
            auto* link = new TextLink(QStringLiteral("Write again"), Fonts::figtree(14, QFont::Medium), Palette::muted,
                                      parent);
            link->setMinimumHeight(qRound(pt(36)));
            return link;
        }) << 0 << true;
        QTest::newRow("cobalt link") << MakePress([](QWidget* parent) {
            return new TextLink(QStringLiteral("All actions"), Fonts::figtree(14, QFont::DemiBold), Palette::cobalt,
                                parent);
        }) << 0 << false;
        QTest::newRow("stretched, centred") << MakePress([](QWidget* parent) {
            return new TextLink(
                QStringLiteral("Forgot Password?"),
                {Fonts::figtree(13, QFont::Medium), Palette::ink, 8, Palette::placeholder, true, QAccessible::Button},
                parent);
        }) << 260 << true;
        // A page's way back: the chevron leads, the title ends the frame.
        QTest::newRow("back link") << MakePress([](QWidget* parent) {
            return new BackLink(QStringLiteral("Profile"), BackLink::page(true), parent);
        }) << 0 << false;
    }
    void ringLeavesRoomAroundTheText()
    {
        QFETCH(MakePress, make);
        QFETCH(int, width);
        QFETCH(bool, vertical);
        QWidget window;
        fillWhite(window);
        window.resize(320, 120);
        PlainPress* press = make(&window);
        const QSize size = press->sizeHint().expandedTo(press->minimumSize());
        press->setGeometry(20, 20, width > 0 ? width : size.width(), size.height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QTRY_VERIFY(window.isActiveWindow());

        const RingRoom room = focusRingRoom(&window, press);
        qInfo("%s", room.shown().constData());
        QVERIFY2(room.left >= kLeastRoom && room.right >= kLeastRoom, room.shown().constData());
        if (vertical)
            QVERIFY2(room.top >= kLeastRoom && room.bottom >= kLeastRoom, room.shown().constData());
    }
};

BOARDLYN_TEST(TextPressRingTest)
#include "TextPressRingTest.moc"
