#pragma once
#include "platform/Generation.h"

#include <QObject>
#include <QString>
#include <memory>

// Keeps the machine from idle sleep while something long runs (a recording). begin() and end() pair up; a second
// begin() while held does nothing.
class SleepInhibitor {
public:
    virtual ~SleepInhibitor() = default;
    virtual void begin(const QString& reason) = 0;
    virtual void end() = 0;
    virtual bool isHeld() const = 0;
};

// logind's idle inhibitor over the system bus: the lock lasts while its file descriptor is open. Without a system
// bus nothing is asked. The call is asynchronous, so the GUI thread never waits on D-Bus.
class LogindSleepInhibitor final : public QObject, public SleepInhibitor {
    Q_OBJECT
public:
    explicit LogindSleepInhibitor(QObject* parent = nullptr);
    ~LogindSleepInhibitor() override;
    void begin(const QString& reason) override;
    void end() override;
    bool isHeld() const override { return m_held; }

private:
    struct Lock;
    bool m_held = false;
    Generation m_request; // a reply to an ended request closes its lock at once
    std::unique_ptr<Lock> m_lock;
};
