#include "ui/DeskDialogs.h"

DeskDialogs& DeskDialogs::shared()
{
    static auto* instance = new DeskDialogs; // lives until the process ends
    return *instance;
}

DeskDialogs::DeskDialogs(QObject* parent)
    : QObject(parent)
{
}

DeskDialogs::~DeskDialogs()
{
    if (m_content && !m_content->parent())
        delete m_content.data();
}

DeskDialogs::Token DeskDialogs::open(QWidget* dialog)
{
    if (!dialog) {
        close();
        return kNoDialog;
    }
    const Token token = m_nextToken++;
    if (dialog == m_content) {
        m_token = token;
        return token;
    }
    m_token = token;
    setContent(dialog);
    return token;
}

void DeskDialogs::close() { setContent(nullptr); }

bool DeskDialogs::closeIf(Token token)
{
    if (token == kNoDialog || !m_content || token != m_token)
        return false;
    close();
    return true;
}

void DeskDialogs::setContent(QWidget* dialog)
{
    QWidget* old = m_content;
    if (old == dialog)
        return;
    if (old)
        disconnect(old, &QObject::destroyed, this, nullptr);
    m_content = dialog;
    if (dialog) {
        // A dialog deleted by someone else counts as closed.
        connect(dialog, &QObject::destroyed, this, [this, dialog] {
            if (m_content == nullptr || m_content == dialog) {
                m_content = nullptr;
                emit contentChanged();
            }
        });
    }
    emit contentChanged();
    if (old) {
        old->hide();
        // Deferred: the close may come from a button inside the old dialog.
        old->deleteLater();
    }
}
