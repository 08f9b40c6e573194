/*
 * Builds the line a failure prints from three parts: the message's own text, a name noted earlier
 * and the system's reason. A constant table says which name a text takes and whether the reason
 * follows. The names and the switch that turns details on sit in one record shared by the whole
 * file, so names can be noted before or after the switch, as long as it is before the failure.
 */
#include "driver/failure_text.h"

#include "platform/console.h"
#include "platform/system_error.h"

namespace rpkt {
namespace {

struct SubjectEntry {
  Text id;
  FailureSubject subject;
  bool system;  // a failed open, read or write: the system's reason follows
};

constexpr SubjectEntry kSubjects[] = {
    {Text::kTooManyNames, FailureSubject::kArgument, false},
    {Text::kUnknownOption, FailureSubject::kArgument, false},
    {Text::kRateRange, FailureSubject::kArgument, false},
    {Text::kInputOpen, FailureSubject::kInput, true},
    {Text::kInputExtension, FailureSubject::kInput, false},
    {Text::kWavHeader, FailureSubject::kInput, false},
    {Text::kWavRate, FailureSubject::kInput, false},
    {Text::kWavFormat, FailureSubject::kInput, false},
    {Text::kInputRead, FailureSubject::kInput, true},
    {Text::kFlacHeader, FailureSubject::kInput, false},
    {Text::kFlacFormat, FailureSubject::kInput, false},
    {Text::kFlacRate, FailureSubject::kInput, false},
    {Text::kOutputOpen, FailureSubject::kOutput, true},
    {Text::kOutputExtension, FailureSubject::kOutput, false},
    {Text::kOutputWrite, FailureSubject::kOutput, true},
    {Text::kSameFile, FailureSubject::kOutput, false},
    {Text::kOutputExists, FailureSubject::kOutput, false},
};

struct Details {
  bool shown = false;
  // The enum's value is the index, so a further FailureSubject needs a longer array.
  std::string names[3];  // by FailureSubject; empty until noted
};

Details g_details;

const SubjectEntry* subject_of(Text id) {
  for (const SubjectEntry& entry : kSubjects)
    if (entry.id == id) return &entry;
  return nullptr;
}

}  // namespace

void note_failure_subject(FailureSubject subject, std::string_view name) {
  // Copies the bytes, so the caller's buffer may go afterwards; a later note for the same subject
  // replaces the earlier one.
  g_details.names[static_cast<int>(subject)] = name;
}

void show_failure_details() { g_details.shown = true; }

std::string failure_text(Text message) {
  std::string line = text_bytes(message);
  const SubjectEntry* entry = subject_of(message);
  if (!g_details.shown || entry == nullptr) return line;
  // The newline comes off so that the additions land before it, and goes back on last: "text\n"
  // becomes "text: name (reason)\n".
  const bool ended = !line.empty() && line.back() == '\n';
  if (ended) line.pop_back();
  const std::string& name = g_details.names[static_cast<int>(entry->subject)];
  // Among Shift-JIS texts a name is printed as the report prints it.
  if (!name.empty())
    line += ": " + (text_form() == TextForm::kShiftJis
                        ? console_shift_jis_name(name)
                        : name);
  // Stays empty for entries without the system flag, which leaves out the parentheses below.
  const std::string reason =
      entry->system ? system_error_reason(text_form() == TextForm::kUtf8)
                    : std::string();
  if (!reason.empty()) line += " (" + reason + ")";
  if (ended) line += '\n';
  return line;
}

}  // namespace rpkt
