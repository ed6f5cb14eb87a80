/*
 * Builds the profile section's page and ties it to the application model. The services and a set
 * of callbacks go into one context that the page takes over. After that two connections keep the
 * page and the model's profile route in step: a move inside the page is stored in the model, and a
 * route change in the model moves the page while the profile section shows.
 */
#include "app/views/ProfilePageFactory.h"

#include "app/AppModel.h"
#include "app/AppServices.h"
#include "auth/AuthService.h"
#include "minutes/layout/views/LayoutViewContext.h"
#include "minutes/layout/views/LetterheadPage.h"
#include "minutes/layout/views/TemplatesPage.h"
#include "profile/views/DeskProfile.h"

QWidget* makeProfilePage(AppServices& services, DeskDialogs& dialogs)
{
    // The callbacks run long after this function has returned, so they capture pointers to
    // long-lived objects by value, and those objects must outlive the page.
    AppServices* s = &services;
    AppModel* model = &services.model();
    AiDataConsent* consent = &model->consent();
    const LayoutViewContext layout{services.minutesLayout(), services.ownPractice(), &services.layoutImages(),
                                   services.filePanels(), dialogs};
    ProfileContext context{
        services.minutes(),
        services.pelmar(),
        services.auth(),
        services.team(),
        services.minutesLayout(),
        services.calendar(),
        services.history(),
        services.urlOpener(),
        services.clock(),
        dialogs,
        [model] { model->signOut(); },
        [s] { s->accountDeleted(); },
        [model] { model->setSection(Section::meetings); },
        [consent] { return consent->hasAccepted(); },
        [consent](bool on) {
            if (on)
                consent->accept();
            else
                consent->revoke();
        },
        [consent](QObject* context, std::function<void()> follow) {
            QObject::connect(consent, &AiDataConsent::changed, context, std::move(follow));
        },
        [layout](std::function<void()> onBack, std::function<void()> onLetterhead) -> QWidget* {
            return new TemplatesPage(layout, std::move(onBack), std::move(onLetterhead));
        },
        [layout](std::function<void()> onBack) -> QWidget* { return new LetterheadPage(layout, std::move(onBack)); },
        &services.clipboard()};
    auto* page = new DeskProfile(std::move(context));
    // The profile's pages are places of the window: Back, Forward and the section's own commands reach them.
    DeskProfileModel* profile = &page->model();
    // The stored page is opened before the connections exist, so restoring it doesn't write back
    // to the model.
    profile->open(model->profilePage());
    QObject::connect(profile, &DeskProfileModel::changed, model,
                     [model, profile] { model->setProfilePage(profile->page()); });
    QObject::connect(model, &AppModel::routeChanged, profile, [model, profile] {
        // Route changes of other sections are ignored, so the page keeps its place while another
        // section shows.
        if (model->section() == Section::profile)
            profile->open(model->profilePage());
    });
    return page;
}
