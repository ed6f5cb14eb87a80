#pragma once
#include "minutes/layout/LayoutRecords.h"
#include "ui/LineButton.h"
#include "ui/PlainPress.h"
#include "ui/RoundedBlock.h"

#include <QWidget>
#include <functional>
#include <optional>

class DeskDialogs;
class DSCheck;
class FilePanels;
class KitText;
class LayoutFiles;
class LayoutImages;
class LayoutPagePreview;
class LineButton;
class MinutesLayoutStore;
class PelmarAPI;
class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;

// What the layout views are built with: the store, the user's own practice client, the picture loader, the file
// panels and the window's dialog presenter.
struct LayoutViewContext {
    MinutesLayoutStore& store;
    PelmarAPI& ownPractice;
    LayoutImages* images;
    FilePanels& panels;
    DeskDialogs& dialogs;
};

// The layout pages' plain outlined button, 40 points high.
LineButtonStyle plainLineStyle(std::optional<DSIconName> icon = std::nullopt);

// A plain rounded fill behind a group of widgets (sample pages, notices), outlined where `border` shows.
class FillBox : public RoundedBlock {
    Q_OBJECT
public:
    FillBox(QColor fill, qreal radius, QColor border = Qt::transparent, QWidget* parent = nullptr);
};

// A selectable row: radio mark, content, rounded frame that turns cobalt when on.
class OptionRow : public PlainPress {
    Q_OBJECT
public:
    OptionRow(QWidget* content, qreal minHeight, QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const { return m_on; }

protected:
    void paintContent(QPainter& painter) override;

private:
    bool m_on = false;
};

// A check box and its label as one pressable row; its owner flips it.
class LayoutCheckRow : public PlainPress {
    Q_OBJECT
public:
    LayoutCheckRow(const QString& text, bool on, QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const;

private:
    DSCheck* m_check;
};

// The drop target with a file chooser. A dropped file (the first of several) or a chosen one goes to picked().
class FileDrop : public QWidget {
    Q_OBJECT
public:
    FileDrop(QString title, QString hint, QString button, QStringList nameFilters, qreal height, FilePanels& panels,
             QWidget* parent = nullptr);
    void setBusy(bool busy);
    LineButton* chooseButton() const { return m_button; }
    QString shownTitle() const;

Q_SIGNALS:
    void picked(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString m_title;
    QStringList m_filters;
    FilePanels& m_panels;
    KitText* m_titleText;
    LineButton* m_button;
    bool m_over = false;
};

// One finding, with a check mark.
QWidget* foundLine(const QString& text);
// A template's sample page on its soft card, added to `row` at the top; returns the card's column.
QVBoxLayout* addPageCard(QBoxLayout* row, LayoutPagePreview* page);
// A line of danger text; hidden while empty.
KitText* errorLine();
// The "or" between a drop zone and its other way: a line-coloured rule, the word, another rule.
QHBoxLayout* orDivider();

// The findings of an inspected Word template, in the order they are shown.
QStringList templateFindings(const MinutesLook& look);
// The head a template's sample page shows: the firm's own letterhead, else the template's, else none.
std::optional<LetterheadPreview> checkHead(const MinutesLook& look, const std::optional<LetterheadPreview>& ownHead);

// The review of an inspected Word template: sample page, findings, name, meeting kind, default.
class TemplateCheck : public QWidget {
    Q_OBJECT
public:
    TemplateCheck(const QString& file, const MinutesLook& look, const std::optional<LetterheadPreview>& ownHead,
                  LayoutImages* images, QWidget* parent = nullptr);
    void setSaving(bool saving);
    void setError(const QString& error);
    QLineEdit* nameField() const { return m_name; }
    QComboBox* kindField() const { return m_kind; }
    LayoutCheckRow* defaultRow() const { return m_default; }
    LineButton* saveButton() const { return m_save; }
    LineButton* backButton() const { return m_back; }

Q_SIGNALS:
    void back();
    void save(const QString& name, const QString& kind, bool isDefault);

private:
    void sync();

    QLineEdit* m_name;
    QComboBox* m_kind;
    LayoutCheckRow* m_default;
    KitText* m_error;
    LineButton* m_back;
    LineButton* m_save;
    bool m_saving = false;
};

// The review of an inspected letterhead: sample page, what was found, the footer choice.
class LetterheadCheck : public QWidget {
    Q_OBJECT
public:
    LetterheadCheck(const LetterheadPreview& view, bool footer, const std::optional<QString>& note, LayoutImages* images,
                    QWidget* parent = nullptr);
    void setSaving(bool saving);
    void setError(const QString& error);
    bool footer() const { return m_footerOn; }
    LayoutCheckRow* footerRow() const { return m_footerRow; }
    LineButton* useButton() const { return m_use; }
    LineButton* backButton() const { return m_back; }
    LayoutPagePreview* page() const { return m_page; }

Q_SIGNALS:
    void back();
    void use();
    void footerChanged(bool on);

private:
    LetterheadPreview m_view;
    bool m_footerOn;
    LayoutPagePreview* m_page;
    LayoutCheckRow* m_footerRow = nullptr;
    KitText* m_error;
    LineButton* m_back;
    LineButton* m_use;
};

// Upload flows share these texts and filters.
namespace LayoutTexts {
extern const QStringList wordFilters;
extern const QStringList letterheadFilters;
extern const QStringList logoFilters;
} // namespace LayoutTexts
