#pragma once
#include <QProxyStyle>

// The platform's style dressed in the kit's look where the app shows stock Qt controls: slim scroll bars without
// arrow buttons, combo boxes with one hairline frame (none when the field around them draws it), white menus and
// pop-ups with a hairline border and a soft highlight, and flat tabs underlined in cobalt. It also gives the app's
// own drawn icons where Qt would otherwise load bitmaps: the menu bar's overflow button asks for one as it is built,
// and reading a bitmap pulls in every image format plugin.
class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int kScrollBarExtent = 10;    // thickness of a scroll bar
    static constexpr int kScrollBarHandleMin = 32; // shortest handle
    static constexpr int kComboArrowWidth = 28;    // room for the chevron at a combo box's trailing edge

    AppStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
};
