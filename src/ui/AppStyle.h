#pragma once
#include <QProxyStyle>

// The platform's style with the application's own drawn icons where Qt would otherwise load bitmaps: the menu bar's
// overflow button asks for one as it is built, and reading a bitmap pulls in every image format plugin.
class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    AppStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
