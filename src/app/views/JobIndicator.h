#pragma once
#include "transcription/ProductionTranscriptionSession.h"

#include <QWidget>
#include <optional>

class AppModel;
class HistoryStore;
class PlainPress;

// The file transcription seen from any other page: a capsule at the page's bottom-left with the job's stage, which
// opens its progress page, and once a job finished while the user was elsewhere, "… is ready · Open", which opens
// the result. Home has its own row for the job, and the progress page is the job itself: neither shows it.
class JobIndicator : public QWidget {
    Q_OBJECT
public:
    JobIndicator(AppModel& model, HistoryStore& history, QWidget* parent = nullptr);

    // A job that finished while its progress page was not on show: offered until opened, closed, saved or dismissed.
    void announceReady(const NativeTranscriptionResult& result);
    QString text() const { return m_text; }
    bool offersResult() const { return m_ready.has_value(); }
    PlainPress* openButton() const { return m_open; }
    PlainPress* closeButton() const { return m_close; }
    // Sized to its text within `maxWidth`.
    void fitTo(int maxWidth);

Q_SIGNALS:
    void shownChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void open();
    void layoutParts();

    AppModel& m_model;
    HistoryStore& m_history;
    PlainPress* m_open;
    PlainPress* m_close;
    std::optional<NativeTranscriptionResult> m_ready;
    QString m_text;
    int m_maxWidth = 480;
};
