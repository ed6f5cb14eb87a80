/*
 * Runs one check over many fields of three form models: setting a field to its present value emits
 * nothing, and setting a new value emits changed() once. Each row names a model kind and carries a
 * FormField, whose two functions hide the model's type and the field's type behind QObject and
 * QString. The test builds the model for the row, reads the starting value, and then sets that
 * value, the new one, and the new one again.
 */
#include "companies/AddCompanyModels.h"
#include "companies/ImportModels.h"

#include "CompaniesEnv.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <functional>
#include <memory>

using namespace companiestest;

namespace {

// One field of a company form: sets a value on the model built for the row and reads it back.
struct FormField {
    std::function<void(QObject&, const QString&)> set;
    std::function<QString(QObject&)> get;
};

enum class FormKind { Details, Import, Incorporation };

std::unique_ptr<QObject> formModel(CompaniesEnv& env, FormKind kind)
{
    switch (kind) {
    case FormKind::Details: {
        env.loadJurisdictions();
        // The lookup result is dereferenced without a check, so the jurisdictions have to be
        // loaded first and must include NG.
        const PelmarJurisdiction ng = *env.jurisdictions.jurisdiction(QStringLiteral("NG"));
        return std::make_unique<DetailsStepModel>(*env.pelmar, env.clock, ng, std::nullopt, QString());
    }
    case FormKind::Import:
        return std::make_unique<ImportModel>(*env.pelmar, env.events);
    case FormKind::Incorporation:
        return std::make_unique<IncorporationModel>(*env.pelmar, env.jurisdictions);
    }
    // Each kind returns above; this covers a value outside the enum, where running off the end
    // would be undefined behaviour.
    return nullptr;
}

// The cast to Model is unchecked, so a row's FormKind must build the same class its member
// pointers belong to; a mismatch is undefined behaviour, not a failed test. The getter's reference
// is returned as a QString copy, so a value read earlier survives a later set.
template<class Model>
FormField textField(void (Model::*set)(const QString&), const QString& (Model::*get)() const)
{
    return {[set](QObject& m, const QString& v) { (static_cast<Model&>(m).*set)(v); },
            [get](QObject& m) { return (static_cast<Model&>(m).*get)(); }};
}

template<class Model>
FormField flagField(void (Model::*set)(bool), bool (Model::*get)() const)
{
    // Flags travel as yes and no. Any other text sets the flag to false and would then read back
    // as no.
    return {[set](QObject& m, const QString& v) { (static_cast<Model&>(m).*set)(v == QLatin1String("yes")); },
            [get](QObject& m) { return (static_cast<Model&>(m).*get)() ? QStringLiteral("yes") : QStringLiteral("no"); }};
}

} // namespace

Q_DECLARE_METATYPE(FormField)
Q_DECLARE_METATYPE(FormKind)

// Views redraw a whole form on changed(): a field set to the value it already holds must tell no one, and a new
// value must tell them once.
class FormSettersTest : public QObject {
    Q_OBJECT
private slots:
    void sameValueIsSilent_data()
    {
        QTest::addColumn<FormKind>("kind");
        QTest::addColumn<FormField>("field");
        QTest::addColumn<QString>("value");
        using D = DetailsStepModel;
        using I = ImportModel;
        using C = IncorporationModel;
        QTest::newRow("details name") << FormKind::Details << textField(&D::setName, &D::name) << "Acme Ltd";
        QTest::newRow("details number") << FormKind::Details << textField(&D::setRcManual, &D::rcManual) << "RC 12";
        QTest::newRow("details registered")
            << FormKind::Details << textField(&D::setRegistered, &D::registered) << "2020-01-02";
        QTest::newRow("details type") << FormKind::Details << textField(&D::setType, &D::type) << "public_company";
        QTest::newRow("details no AGM") << FormKind::Details << flagField(&D::setNoAgm, &D::noAgm) << "yes";
        QTest::newRow("import country") << FormKind::Import << textField(&I::setCountry, &I::country) << "ZA";
        QTest::newRow("import verify") << FormKind::Import << flagField(&I::setVerify, &I::verify) << "no";
        QTest::newRow("incorporation name") << FormKind::Incorporation << textField(&C::setName, &C::name) << "New Co";
        QTest::newRow("incorporation capital")
            << FormKind::Incorporation << textField(&C::setCapital, &C::capital) << "1000000";
        QTest::newRow("incorporation type")
            << FormKind::Incorporation << textField(&C::setType, &C::type) << "public_company";
    }

    void sameValueIsSilent()
    {
        QFETCH(FormKind, kind);
        QFETCH(FormField, field);
        QFETCH(QString, value);
        CompaniesEnv env;
        const std::unique_ptr<QObject> model = formModel(env, kind);
        // The model is held as a plain QObject, so the signal is looked up by name at run time. A
        // model without changed() gives an invalid spy, which would count 0 and pass the first
        // check for the wrong reason.
        QSignalSpy changed(model.get(), SIGNAL(changed()));
        QVERIFY(changed.isValid());

        const QString before = field.get(*model);
        // A row's value must differ from the model's starting value, or the later set would change
        // nothing. This is why import verify uses no and the AGM flag uses yes.
        QVERIFY(before != value);
        field.set(*model, before);
        QCOMPARE(changed.count(), 0);

        field.set(*model, value);
        QCOMPARE(field.get(*model), value);
        QCOMPARE(changed.count(), 1);
        field.set(*model, value);
        QCOMPARE(changed.count(), 1);
    }
};

BOARDLYN_TEST(FormSettersTest)
#include "FormSettersTest.moc"
