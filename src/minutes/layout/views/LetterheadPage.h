/*
 * Declares a page widget that holds its own copy of the view context, a model, and pointers to the
 * parts it shows. The part pointers start out null, while the model pointer has no default here.
 * The three show methods split the display into the letterhead as a whole, the uploaded file and
 * the typed details.
 */
#pragma once
#include "minutes/layout/LayoutRecords.h"
#include "minutes/layout/views/LayoutParts.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

template<class Row> class KeyedRows;
class ConfirmStrip;
class KitText;
class LetterheadPageModel;
class LineButton;
class QBoxLayout;
class QVBoxLayout;

// "Letterhead": none, an uploaded file or the typed details, with their preview and the ways to change them.
class LetterheadPage : public QWidget {
    Q_OBJECT
public:
    LetterheadPage(const LayoutViewContext& context, std::function<void()> onBack, QWidget* parent = nullptr);
    // Declared here without a body because KeyedRows is just a forward declaration in this header,
    // and the unique_ptr needs the complete type to delete it.
    ~LetterheadPage() override;
    // Dereferences without a check, so the constructor must have set the model before anyone asks
    // for it.
    LetterheadPageModel& model() const { return *m_model; }
    LineButton* button(const QString& title) const;
    ConfirmStrip* confirm() const { return m_confirm; }

    void openAdd();
    void openTyped();

private:
    void showLetterhead();
    void showUploadedFile(const MinutesLayoutData::Letterhead* letterhead);
    void showTypedDetails(bool typed);
    // The page's parts, top to bottom, built once; the buttons they make are kept for button().
    LineButton* addButton(QBoxLayout* into, const QString& title, LineButtonStyle style, Qt::Alignment align = {});
    QWidget* header();
    QWidget* ways();

    LayoutViewContext m_context;
    LetterheadPageModel* m_model;
    KitText* m_sub = nullptr;
    LineButton* m_replace = nullptr;
    LineButton* m_edit = nullptr;
    ConfirmStrip* m_confirm = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_ways = nullptr;
    QWidget* m_untilNote = nullptr;
    QWidget* m_pageBox = nullptr;
    class LayoutPagePreview* m_page = nullptr;
    QVBoxLayout* m_detailsSlot = nullptr;
    QWidget* m_fileRow = nullptr;
    KitText* m_fileName = nullptr;
    KitText* m_fileUse = nullptr;
    QWidget* m_details = nullptr;
    std::unique_ptr<KeyedRows<QWidget>> m_detailRows;
    QWidget* m_whereNote = nullptr;
    class TextLink* m_swap = nullptr;
    KitText* m_error = nullptr;
    QList<LineButton*> m_buttons;
    // The optional tells "no key yet" apart from a key that is an empty string.
    std::optional<QString> m_practiceKey;
    bool m_practiceAsked = false;
};
