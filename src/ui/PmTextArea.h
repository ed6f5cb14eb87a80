#pragma once
#include <QWidget>

class QPlainTextEdit;

// A multi-line text area on a white rounded box, in Figtree or, when serif, in Georgia. Every edit the user makes is
// reported through textEdited(); setText() from the caller is not.
class PmTextArea : public QWidget {
    Q_OBJECT
public:
    explicit PmTextArea(qreal minHeight = 90, bool serif = false, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QPlainTextEdit* editor() const { return m_editor; }
    QSize sizeHint() const override;

signals:
    void textEdited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPlainTextEdit* m_editor;
    qreal m_minHeight;
    bool m_settingText = false;
};
