/*
 * Declares the window that owns the switch between the two layout pages and gives callers access
 * to both pages and to the dialogs shown over them.
 */
#pragma once
#include "minutes/layout/views/LayoutViewContext.h"

#include <QWidget>

class LetterheadPage;
class TemplatesPage;

// The two layout pages in one window, until the profile hosts them: templates first, letterhead on demand.
class MinutesLayoutWindow : public QWidget {
    Q_OBJECT
public:
    MinutesLayoutWindow(MinutesLayoutStore& store, PelmarAPI& ownPractice, LayoutImages* images, FilePanels& panels,
                        QWidget* parent = nullptr);
    ~MinutesLayoutWindow() override;
    DeskDialogs& dialogs() const { return *m_dialogs; }
    TemplatesPage* templatesPage() const { return m_templates; }
    LetterheadPage* letterheadPage() const { return m_letterhead; }
    void showLetterhead();
    void showTemplates();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The index is the page's position in the stack, so it must follow the order in which the
    // constructor adds the pages.
    void showPage(int index);

    DeskDialogs* m_dialogs;
    class QStackedWidget* m_stack;
    TemplatesPage* m_templates;
    LetterheadPage* m_letterhead;
};
