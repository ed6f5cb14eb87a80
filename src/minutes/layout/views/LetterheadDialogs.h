#pragma once
#include "minutes/layout/views/LayoutParts.h"

#include <QWidget>
#include <functional>

class KitText;
class LetterheadUpload;
class QVBoxLayout;
class TypedDetailsForm;

// Adds a letterhead file: drop or choose, review with the footer choice, save into the store.
class AddLetterheadDialog : public QWidget {
    Q_OBJECT
public:
    AddLetterheadDialog(const LayoutViewContext& context, std::function<void()> onTyped, QWidget* parent = nullptr);
    LetterheadUpload& model() const { return *m_model; }

private:
    void showStep();

    LayoutViewContext m_context;
    LetterheadUpload* m_model;
    std::function<void()> m_onTyped;
    QVBoxLayout* m_body;
    QWidget* m_drop = nullptr;
    class FileDrop* m_fileDrop = nullptr;
    KitText* m_dropError = nullptr;
    class LetterheadCheck* m_check = nullptr;
    QString m_checkFile;
};

// The typed details in their own dialog. saved() fires once the store has reloaded.
class TypedDetailsDialog : public QWidget {
    Q_OBJECT
public:
    explicit TypedDetailsDialog(const LayoutViewContext& context, QWidget* parent = nullptr);
    TypedDetailsForm* form() const { return m_form; }

Q_SIGNALS:
    void saved();

private:
    TypedDetailsForm* m_form;
};
