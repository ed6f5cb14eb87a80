#pragma once
#include "ServicesRig.h"

#include "app/views/MainView.h"
#include "app/views/RootView.h"
#include "assistant/views/AskDock.h"
#include "Seed.h"
#include "routes/Routes.h"
#include "ui/DeskDialogs.h"

#include <QTest>
#include <functional>
#include <memory>

// The signed-in window as the program builds it, over the whole stand-in, with the Ask dock open beside the page
// (docked in a wide window, opened from the launcher in a narrow one).
struct ShellRig {
    ServicesRig rig;
    AppServices* s = nullptr;
    DeskDialogs dialogs;
    std::unique_ptr<QWidget> view;
    MainView* main = nullptr;
    AskDock* dock = nullptr;

    // `prepare` replaces what the test drives by hand (the transcription, the capture) before the services are made.
    explicit ShellRig(const std::function<void(AppServicesOptions&)>& prepare = {})
    {
        standin::installServiceRoutes(rig.server);
        if (prepare)
            prepare(rig.options);
        s = &rig.make();
        rig.signIn(QStringLiteral("ann"));
    }
    void show(QSize size = QSize(1380, 860), bool companyBook = false)
    {
        view.reset(RootScreens::standard(*s, dialogs, companyBook).main());
        main = qobject_cast<MainView*>(view.get());
        view->resize(size);
        view->show();
        if (main && !main->findChild<AskDock*>())
            main->setAskOpen(true);
        // The dock is made once the window's first frame is drawn.
        const bool made = QTest::qWaitFor([this] { return view->findChild<AskDock*>() != nullptr; });
        dock = made ? view->findChild<AskDock*>() : nullptr;
    }
    // Whether `rect` of `widget` lies wholly in the part of the window the page has, clear of the dock.
    bool besideTheDock(const QWidget* widget, const QRect& rect) const
    {
        const QRect shown(widget->mapTo(view.get(), rect.topLeft()), rect.size());
        const int right = dock && dock->isVisible() ? dock->mapTo(view.get(), QPoint(0, 0)).x() : view->width();
        return shown.left() >= 0 && shown.top() >= 0 && shown.right() < right && shown.bottom() < view->height();
    }
};
