#pragma once
#include "meeting/MeetingSeams.h"

class NativeMinutesSession;

// The meeting page's minutes over the streamed writer: the page shows and saves what the stream writes, and its own
// requests (a summary's "write again", a stop) go to the same stream.
class StreamedMinutes final : public MinutesSession {
    Q_OBJECT
public:
    explicit StreamedMinutes(NativeMinutesSession& stream, QObject* parent = nullptr);

    QString text() const override;
    void setText(const QString& text) override;
    bool isLoading() const override;
    bool didComplete() const override;
    QString stage() const override;
    std::optional<QString> error() const override;
    void generate(Request request) override;
    void stop() override;

private:
    NativeMinutesSession& m_stream;
};
