#pragma once
#include "platform/AudioInput.h"
#include "platform/MicPermission.h"
#include "platform/SleepInhibitor.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

class FakeAudioInput;

// A microphone the test feeds by hand. The input it makes lives on the streamer's worker thread; push() hands a
// buffer to that thread, as a sound card would. Its signals arrive on the test's thread.
class FakeMicrophone : public QObject {
    Q_OBJECT
public:
    FakeMicrophone();
    ~FakeMicrophone() override;

    AudioInput::Format format{16000, 1, AudioInput::SampleType::Int16};
    QString startError; // not empty: start() fails with it

    AudioInputFactory factory();
    // False when no input is running.
    bool push(const QByteArray& samples);
    int starts() const;
    int stops() const;
    bool isRunning() const;

Q_SIGNALS:
    void started();
    void stopped();

private:
    friend class FakeAudioInput;
    mutable QMutex m_mutex;
    FakeAudioInput* m_input = nullptr;
    int m_starts = 0;
    int m_stops = 0;
};

// Answers the microphone question as told; held, it waits for release() like a prompt still on screen.
class FakeMicPermission final : public QObject, public MicPermission {
    Q_OBJECT
public:
    bool answer = true;
    bool held = false;
    int asked = 0;
    QCoro::Task<bool> request() override;
    void release();

Q_SIGNALS:
    void released();
};

class FakeSleepInhibitor final : public SleepInhibitor {
public:
    void begin(const QString& why) override
    {
        if (m_held)
            return;
        m_held = true;
        reasons.append(why);
    }
    void end() override { m_held = false; }
    bool isHeld() const override { return m_held; }
    QStringList reasons;

private:
    bool m_held = false;
};
