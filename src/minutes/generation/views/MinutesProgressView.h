#pragma once
#include "minutes/generation/NativeMinutesSession.h"

#include <QWidget>

class KitText;
class LineButton;
class NativeMinutesSession;
class QPlainTextEdit;
class QVBoxLayout;

// Minutes while they are written: the stage, the text so far (appended piece by piece, never set again whole while
// it only grows), the process log with its elapsed times, and a stop control. The meeting page's minutes tab can
// host it.
class MinutesProgressView : public QWidget {
    Q_OBJECT
public:
    explicit MinutesProgressView(NativeMinutesSession& session, QWidget* parent = nullptr);

    QPlainTextEdit* textView() const { return m_text; }
    LineButton* stopButton() const { return m_stop; }
    KitText* stageText() const { return m_stage; }
    KitText* errorText() const { return m_error; }
    int logLines() const;

private:
    void syncText();
    void syncState();

    NativeMinutesSession& m_session;
    KitText* m_stage;
    KitText* m_error;
    QPlainTextEdit* m_text;
    QWidget* m_log;
    QVBoxLayout* m_logColumn;
    LineButton* m_stop;
    qsizetype m_shown = 0; // characters of the session's text in the view
    QString m_tail;        // the last of them, to tell an append from a new text
    struct LogRow {
        QWidget* line = nullptr;
        KitText* at = nullptr;
        KitText* message = nullptr;
    };
    QList<LogRow> m_logRows;
};
