#pragma once
#include "ui/PlainPress.h"

// The status report reader's pieces: the dashed tile that chooses a file, and the ticked rows of what was read.

class ReportTile : public PlainPress {
    Q_OBJECT
public:
    ReportTile(QWidget* parent = nullptr);
    void setTexts(const QString& title, const QString& subtitle, bool busy);
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QString m_title;
    QString m_subtitle;
    bool m_busy = false;
};

class ProposalRow : public PlainPress {
    Q_OBJECT
public:
    // `initials` empty: a fact row, without the avatar.
    ProposalRow(const QString& initials, const QString& title, const QString& detail, bool ticked,
                QWidget* parent = nullptr);
    QString title() const { return m_title; }
    QString detail() const { return m_detail; }
    bool isTicked() const { return m_ticked; }
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QString m_initials;
    QString m_title;
    QString m_detail;
    bool m_ticked;
};
