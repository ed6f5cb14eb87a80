/*
 * Lets callers depend on an abstract clipboard, with SystemClipboard as the implementation backed
 * by the desktop.
 */
#pragma once
#include <QString>

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
};

class SystemClipboard final : public Clipboard {
public:
    void setText(const QString& text) override;
    QString text() const override;
};
