/*
 * Reads and changes one practice profile, whose fixed paths carry no id. Saving it and setting or
 * deleting the logo all decode the same reply type as reading, so each hands the caller a profile
 * to show without a second request.
 */
#include "book/PracticeCalls.h"

#include "net/HttpMethod.h"

namespace pelmar {

QCoro::Task<std::optional<PracticeOut>> letterheadPractice(PelmarAPI& api)
{
    // Same request as practiceProfile(); only the reply type differs.
    return api.get<std::optional<PracticeOut>>(QStringLiteral("/practice/profile"));
}
QCoro::Task<PracticeOut> practiceProfile(PelmarAPI& api)
{
    return api.get<PracticeOut>(QStringLiteral("/practice/profile"));
}
QCoro::Task<PracticeOut> savePracticeProfile(PelmarAPI& api, PelmarPractice practice)
{
    return api.send<PracticeOut>(HttpMethod::Put, QStringLiteral("/practice/profile"), std::move(practice));
}
QCoro::Task<PracticeOut> uploadLogo(PelmarAPI& api, MultipartFile file)
{
    return api.upload<PracticeOut>(QStringLiteral("/practice/logo"), HttpMethod::Put, std::move(file));
}
QCoro::Task<PracticeOut> deleteLogo(PelmarAPI& api)
{
    return api.send<PracticeOut>(HttpMethod::Delete, QStringLiteral("/practice/logo"));
}

} // namespace pelmar
