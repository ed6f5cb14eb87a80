#pragma once
#include "minutes/layout/LayoutRecords.h"
#include "minutes/layout/views/LayoutParts.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

template<class Row> class KeyedRows;
class KitText;
class LineButton;
class QBoxLayout;
class QVBoxLayout;
class TemplatesPageModel;

// "Minutes templates": the firm's Word templates, the built-in looks and a summary of its letterhead.
class TemplatesPage : public QWidget {
    Q_OBJECT
public:
    TemplatesPage(const LayoutViewContext& context, std::function<void()> onBack, std::function<void()> onLetterhead,
                  QWidget* parent = nullptr);
    ~TemplatesPage() override;
    TemplatesPageModel& model() const { return *m_model; }
    QList<PlainPress*> builtinCards() const;
    // Each uploaded template's "More for …" button, in list order.
    QList<PlainPress*> templateRows() const;
    // None until there are templates (before that the invitation has the upload button).
    LineButton* uploadButton() const;
    LineButton* letterheadButton() const { return m_letterhead; }

    void openUpload();
    void openTemplateMenu(const QString& templateId);

private:
    void showLayout();
    void showLetterhead(const MinutesLayoutData::Letterhead& letterhead);
    // The page's parts, top to bottom, built once.
    QWidget* header();
    QWidget* ownTemplates();
    QWidget* uploadInvitation();
    QWidget* builtinLooks();
    QWidget* letterheadSummary();

    LayoutViewContext m_context;
    TemplatesPageModel* m_model;
    std::function<void()> m_onLetterhead;
    LineButton* m_upload = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_ownTemplates = nullptr;
    QWidget* m_invitation = nullptr;
    QWidget* m_builtins = nullptr;
    QWidget* m_letterheadSummary = nullptr;
    std::unique_ptr<KeyedRows<QWidget>> m_templateRows;
    std::unique_ptr<KeyedRows<QWidget>> m_builtinCards;
    KitText* m_builtinSub = nullptr;
    KitText* m_builtinError = nullptr;
    QVBoxLayout* m_headBox = nullptr;
    QWidget* m_head = nullptr;
    std::optional<LetterheadPart> m_shownHead;
    KitText* m_noHead = nullptr;
    KitText* m_letterheadKind = nullptr;
    KitText* m_letterheadName = nullptr;
    KitText* m_letterheadSub = nullptr;
    LineButton* m_letterhead = nullptr;
};
