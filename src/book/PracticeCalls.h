#pragma once
#include "book/records/RegistryRecords.h"
#include "net/PelmarAPI.h"

// The typed calls of the practice profile: the firm's details and logo printed on its letterhead.
namespace pelmar {

struct PracticeOut { PelmarPractice practice; BOARDLYN_JSON_FIELDS(PracticeOut, practice) };

// The letterhead takes a JSON null as no profile; the profile page needs one.
QCoro::Task<std::optional<PracticeOut>> letterheadPractice(PelmarAPI& api);
QCoro::Task<PracticeOut> practiceProfile(PelmarAPI& api);
QCoro::Task<PracticeOut> savePracticeProfile(PelmarAPI& api, PelmarPractice practice);
QCoro::Task<PracticeOut> uploadLogo(PelmarAPI& api, MultipartFile file);
QCoro::Task<PracticeOut> deleteLogo(PelmarAPI& api);

} // namespace pelmar

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(pelmar::PracticeOut)
