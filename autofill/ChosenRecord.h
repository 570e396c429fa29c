#pragma once

#include <QString>

#include "autofill/Fills.h"

namespace tessavo::autofill {

// The record the user chose in the grid, as the fills read it: its account name and its decrypted
// password. The account name follows the user's edits of the editor's account field, as what a
// fill types always did; the password is the chosen row's. A text it gives up (replaced, cleared,
// or with the object) is wiped first.
class ChosenRecord {
public:
    ChosenRecord() = default;
    ~ChosenRecord();
    ChosenRecord(const ChosenRecord&) = delete;
    ChosenRecord& operator=(const ChosenRecord&) = delete;

    // A row chosen: both texts are its own.
    void choose(const QString& account, const QString& password);
    // The account field edited (or emptied) after the choice; the password stays.
    void setAccount(const QString& account);
    // The page reset: no record is chosen any more.
    void clear();

    // A fill needs both texts: a record without a password cannot have its account filled either.
    bool chosen() const { return !account_.isEmpty() && !password_.isEmpty(); }
    const QString& account() const { return account_; }
    const QString& password() const { return password_; }
    const QString& text(RecordText which) const { return which == RecordText::Account ? account_ : password_; }

private:
    QString account_;
    QString password_;
};

}  // namespace tessavo::autofill
