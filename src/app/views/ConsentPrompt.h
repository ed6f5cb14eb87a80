#pragma once
#include <QWidget>

class AiDataConsent;
class PmButton;
class UrlOpener;

// The AI data-sharing alert, laid over the whole main window while the consent asks for it. "Allow" records the
// consent, "Privacy Policy" opens the policy, "Not Now" (also Escape) records that the prompt was seen; each closes it.
class ConsentPrompt : public QWidget {
    Q_OBJECT
public:
    static const QString kTitle;
    static const QString kMessage;

    ConsentPrompt(AiDataConsent& consent, UrlOpener& opener, QWidget* host);

    PmButton* allowButton() const { return m_allow; }
    PmButton* privacyButton() const { return m_privacy; }
    PmButton* notNowButton() const { return m_notNow; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void placeCard();

    AiDataConsent& m_consent;
    QWidget* m_card;
    PmButton* m_allow;
    PmButton* m_privacy;
    PmButton* m_notNow;
};
