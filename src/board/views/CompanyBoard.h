#pragma once
#include "board/surveys/views/SurveysCard.h"
#include "board/views/PortalCard.h"
#include "book/records/MeetingRecords.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class BoardLibraryRow;
class BoardListCard;
class BoardPackEditorView;
class BookServices;
class Confirmer;
class CompanyBoardModel;
class DeskDialogs;
template<class Row> class KeyedRows;
class KitText;
class PmEmpty;
class PoliciesCard;

class QVBoxLayout;

// A company's Board tab: its board meetings split into upcoming and past, the reference library, and beside them
// the director portal, policies and surveys cards. Built by the company page when its Board tab is chosen, it
// loads everything at once. An open pack or the library takes the tab in the pack editor until its back link,
// which shows the tab again, reloaded.
class CompanyBoard : public QWidget {
    Q_OBJECT
public:
    // `onChanged` reloads the company's record on the page (awaited after a change that touches it).
    CompanyBoard(BookServices& services, DeskDialogs& dialogs, PelmarCompanyDetail detail, QString companyId,
                 std::optional<QString> startPack = std::nullopt, std::function<QCoro::Task<>()> onChanged = {},
                 QWidget* parent = nullptr);
    ~CompanyBoard() override;

    CompanyBoardModel& model() const { return *m_model; }
    // The pack editor while a pack or the library is open, else null.
    BoardPackEditorView* editorView() const;
    PortalCard* portalCard() const { return m_portalCard; }
    PoliciesCard* policiesCard() const;
    SurveysCard* surveysCard() const { return m_surveysCard; }
    // The page reloaded the company's record: the tab keeps what it shows and where it is.
    void setDetail(const PelmarCompanyDetail& detail);
    const PelmarCompanyDetail& detail() const { return m_detail; }
    // Opens a pack in the editor, which takes the tab until its back; packOpened tells the editor's host.
    void openPack(const QString& packId);
    // Shows the new board pack sheet; a created pack opens at once.
    void startNewPack();

signals:
    void packOpened(const QString& companyId, const QString& packId);

private:
    void orderSide();
    // The main page or the editor, whichever the model has open.
    void showBoard();
    void buildMain();
    void showMain();
    QWidget* buildEditor(const QString& packId, bool library);

    BookServices& m_services;
    DeskDialogs& m_dialogs;
    PelmarCompanyDetail m_detail;
    std::function<QCoro::Task<>()> m_onChanged;
    CompanyBoardModel* m_model;
    QVBoxLayout* m_outer = nullptr;
    QWidget* m_main = nullptr; // the list and the side cards: made once, hidden while the editor shows
    QWidget* m_mainColumn = nullptr; // the list column, whose controls come before the side cards
    QWidget* m_placeholder = nullptr;
    PmEmpty* m_empty = nullptr;
    BoardListCard* m_upcoming = nullptr;
    BoardListCard* m_past = nullptr;
    std::unique_ptr<KeyedRows<QWidget>> m_upcomingRows;
    std::unique_ptr<KeyedRows<QWidget>> m_pastRows;
    BoardLibraryRow* m_library = nullptr;
    KitText* m_error = nullptr;
    QPointer<PortalCard> m_portalCard;
    QPointer<PoliciesCard> m_policiesCard;
    std::unique_ptr<Confirmer> m_confirmer;
    QPointer<BoardPackEditorView> m_editor;
    QString m_editorId; // the pack the editor shows; kept across the tab's reloads
    QPointer<SurveysCard> m_surveysCard;
};
