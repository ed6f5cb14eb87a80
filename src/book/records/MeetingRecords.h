#pragma once
#include "book/records/CompanyRecords.h"
#include "book/records/PeopleRecords.h"
#include "json/RecordHash.h"

#include <QList>
#include <QString>
#include <optional>

// A company's meetings, filings and activity, the South-African figures, and the whole record of one company as
// the company page reads it. Read only; days and moments stay the service's text.

struct PelmarMeeting {
    QString id;
    QString kind; // "board", "agm", "egm" or "written"
    QString meetingDate;
    std::optional<QString> meetingTime;
    std::optional<QString> venue;
    std::optional<QString> business;
    std::optional<QString> notice;
    std::optional<QString> noticeSendBy;
    std::optional<QString> noticeSentAt;
    std::optional<QString> noticeChannel;
    std::optional<QString> minutes;
    std::optional<QString> minutesApprovedAt;
    std::optional<QString> approvedBy;
    QList<QString> resolutions;

    bool operator==(const PelmarMeeting&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarMeeting, id, kind, meetingDate, meetingTime, venue, business, notice, noticeSendBy,
                         noticeSentAt, noticeChannel, minutes, minutesApprovedAt, approvedBy, resolutions)
};
BOARDLYN_RECORD_HASH(PelmarMeeting)

struct PelmarFiling {
    QString id;
    QString kind;
    QString status; // "draft" or "filed"
    std::optional<QString> dueDate;
    std::optional<QString> pack;
    std::optional<QString> cacReference;
    std::optional<QString> filedOn;
    std::optional<QString> filedBy;
    std::optional<QString> createdAt;

    bool operator==(const PelmarFiling&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarFiling, id, kind, status, dueDate, pack, cacReference, filedOn, filedBy, createdAt)
};
BOARDLYN_RECORD_HASH(PelmarFiling)

struct PelmarEvent {
    QString id;
    QString kind;
    std::optional<QString> occurredOn;
    std::optional<QString> detail;

    bool operator==(const PelmarEvent&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarEvent, id, kind, occurredOn, detail)
};
BOARDLYN_RECORD_HASH(PelmarEvent)

struct PelmarZA {
    // The annual return fee, in rand.
    struct Fee {
        double onTime = 0;
        double late = 0;

        bool operator==(const Fee&) const = default;
        BOARDLYN_JSON_FIELDS(Fee, onTime, late)
    };

    std::optional<Fee> fee; // absent when the service cannot work it out
    std::optional<double> publicInterestScore;
    std::optional<QString> assurance;
    QString why;
    QString source;

    bool operator==(const PelmarZA&) const = default;
    BOARDLYN_JSON_FIELDS(PelmarZA, fee, publicInterestScore, assurance, why, source)
};
BOARDLYN_RECORD_HASH(PelmarZA::Fee)
BOARDLYN_RECORD_HASH(PelmarZA)

// The reply of GET /pelmar/companies/<id>.
struct PelmarCompanyDetail {
    PelmarCompany company;
    QList<PelmarMeeting> meetings;
    QList<PelmarFiling> filings;
    QList<PelmarEvent> events;
    QList<PelmarPerson> people;
    QList<PelmarPolicy> policies;
    QList<PelmarCharge> charges;
    PelmarObligations obligations;
    PelmarRegisters registers;
    QList<PelmarDeadline> deadlines;
    std::optional<PelmarZA> za;

    BOARDLYN_JSON_FIELDS(PelmarCompanyDetail, company, meetings, filings, events, people, policies, charges,
                         obligations, registers, deadlines, za)
};

// The reply that carries a company just created.
struct PelmarCompanyResponse {
    PelmarCompany company;

    BOARDLYN_JSON_FIELDS(PelmarCompanyResponse, company)
};

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(PelmarMeeting)
BOARDLYN_JSON_EXTERN(PelmarFiling)
BOARDLYN_JSON_EXTERN(PelmarEvent)
BOARDLYN_JSON_EXTERN(PelmarZA::Fee)
BOARDLYN_JSON_EXTERN(PelmarZA)
BOARDLYN_JSON_EXTERN(PelmarCompanyDetail)
BOARDLYN_JSON_EXTERN(PelmarCompanyResponse)
