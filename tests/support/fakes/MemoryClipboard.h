/*
 * Keeps the last text set in memory, leaving the system clipboard untouched.
 */
#pragma once
#include "platform/Clipboard.h"

class MemoryClipboard final : public Clipboard {
public:
    void setText(const QString& text) override { m_text = text; }
    QString text() const override { return m_text; }

private:
    QString m_text;
};
