#include "driver/failure_text.h"

#include <algorithm>

#include "common/failure_detail.h"
#include "driver/terminal_texts.h"
#include "platform/system_error.h"

namespace rpkt {
namespace {

bool g_details_shown = false;
// A reader's, for the kInputDetail texts; each thread notes its own. Plain
// bytes, as a thread_local with a destructor is not safe at a thread's end
// on every host (mingw-w64 frees its storage before running it).
constexpr size_t kDetailMax = 512;
thread_local char g_detail[kDetailMax];
thread_local size_t g_detail_size = 0;

// The character set a translated reason must be in to join the texts; the
// English texts take plain ASCII alone.
const char* reason_codeset() {
  switch (text_form()) {
    case TextForm::kShiftJis: return "SHIFT_JIS";
    case TextForm::kUtf8: return "UTF-8";
    case TextForm::kEucJp: return "EUC-JP";
    case TextForm::kEnglish: break;
  }
  return nullptr;
}

// What a text's subject in the text table (common/texts.h) names.
struct Subject {
  bool named = false;  // false: the text stands alone
  FailureSubject of = FailureSubject::kInput;
  bool system = false;  // a failed open, read or write: the reason follows
  bool detail = false;  // a reader's detail follows
};

Subject subject_of(Text id) {
  Subject subject;
  switch (text_subject(id)) {
    case TextSubject::kNone: return subject;
    case TextSubject::kInputReason: subject.system = true; break;
    case TextSubject::kInputDetail: subject.detail = true; break;
    case TextSubject::kInput: break;
    case TextSubject::kOutputReason: subject.system = true; [[fallthrough]];
    case TextSubject::kOutput: subject.of = FailureSubject::kOutput; break;
    case TextSubject::kArgument: subject.of = FailureSubject::kArgument; break;
  }
  subject.named = true;
  return subject;
}

}  // namespace

void FailureSubjects::note(FailureSubject subject, std::string_view name) {
  names[static_cast<int>(subject)] = name;
}

void note_failure_detail(std::string_view detail) {
  g_detail_size = std::min(detail.size(), kDetailMax);
  std::copy_n(detail.data(), g_detail_size, g_detail);
}

void show_failure_details(bool shown) { g_details_shown = shown; }

std::string failure_text(Text message, const FailureSubjects& subjects) {
  std::string line = text_bytes(message);
  const Subject subject = subject_of(message);
  if (!g_details_shown || !subject.named) return line;
  const bool ended = !line.empty() && line.back() == '\n';
  if (ended) line.pop_back();
  const std::string& name = subjects.names[static_cast<int>(subject.of)];
  // A name is printed as the report prints it, and so is the reason.
  if (!name.empty()) line += ": " + printed_name(name);
  const std::string reason =
      subject.system   ? system_error_reason(reason_codeset())
      : subject.detail ? std::string(g_detail, g_detail_size)
                       : std::string();
  if (!reason.empty()) line += " (" + printed_name(reason) + ")";
  if (ended) line += '\n';
  return line;
}

}  // namespace rpkt
