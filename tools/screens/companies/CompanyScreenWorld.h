#pragma once
#include "app/AppServices.h"
#include "ui/DeskDialogs.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class DeskCompanyPage;

// What the company book's screens share: a dialog layer and a signed-in demo against the stand-in's demo book.
namespace Screens {

// The demo book's deadlines fall in early 2026: its screens are taken on a day among them.
QDateTime demoBookDay();

struct CompanyWorld {
    CompanyWorld(const QString& name, const QDateTime& now);
    DeskDialogs dialogs;
    std::unique_ptr<AppServices> services;
};

// A world of its own for one screen, which lives as long as the screen tool.
CompanyWorld& companyWorld(const QString& name, const QDateTime& now = demoBookDay());

// The company page of `company` on `tab`, once `ready` holds for it or the record turned out missing.
DeskCompanyPage* companyPage(CompanyWorld& world, const QString& company, const std::optional<QString>& tab,
                             const std::function<bool(DeskCompanyPage*)>& ready,
                             const char* what = "the company record");

} // namespace Screens
