/*
 * Drives the tool from its arguments to the written diagram. run checks the layout setting and the
 * argument count, prints the heading, then takes one SVG_CREATOR through the stages: the walk
 * fills its records, consolidation reworks them, layout places the boxes, and a writer puts out a
 * page or plain SVG. Each stage works on what the one before left in that object, so their order
 * is fixed. A failed Status from the root check, the walk or the writer ends the run through fail,
 * which prints the message kMessageForms holds for its code.
 */
#include "launcher/run.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "layout/dispose.h"
#include "model/consolide.h"
#include "page/write_page.h"
#include "support/entry.h"
#include "support/normalize_path.h"
#include "svg/ecrire_svg.h"
#include "walk/parcours_dossier.h"

namespace protodiag {

// "\xe9" is Latin-1 e-acute, "\xe0" a-grave.
const char kUsageText[] =
    " \n\nUTILISATION :\n\t1er argument :\tr\xe9pertoire \xe0 parser\n\n\t2ieme argument "
    ":destination source SVG\n\n\t[-simple|-public] :\tdiagramme sans m\xe9thodes/attributs|avec "
    "uniquement les m\xe9thodes/attributs public\n\n\n\n";
const char kNotice[] =
    "\n\n\t!!!!ATTENTION A LA MODIFICATION DE STRING.LI !!!!!!!!!!!!!!!!!!!!!!!\n\n\n";
const char kBadLayoutMessage[] = "PROTODIAG_LAYOUT doit valoir exact ou packed\n";
const char kOutOfMemoryMessage[] = "M\xe9moire insuffisante!\n";

namespace {

// Cuts the argument at kMaxArgumentBytes. The caller must have checked that i is below
// args.size(), since args[i] does not.
std::string argument(const std::vector<std::string>& args, size_t i) {
  return args[i].substr(0, kMaxArgumentBytes);
}

// A null value counts as empty, and both mean exact. Any text but the two names, "Exact" included,
// returns false and leaves *mode as it was.
bool layout_mode_of(const char* value, LayoutMode* mode) {
  const std::string setting = value == nullptr ? "" : value;
  if (setting.empty() || setting == "exact") {
    *mode = LayoutMode::kExact;
    return true;
  }
  if (setting == "packed") {
    *mode = LayoutMode::kPacked;
    return true;
  }
  return false;
}

int fail(TextSink& out, const Status& status) {
  print_user_message(out, status);
  return exit_failure_code;
}

// What the user is told on each failure: the subject between the two parts.
struct MessageForm {
  StatusCode code;
  const char* before;
  const char* after;
};

// A code without a row prints nothing, though fail still returns the failure status. The
// out-of-memory row has its whole text in the first part, so an empty subject yields exactly
// kOutOfMemoryMessage.
constexpr MessageForm kMessageForms[] = {
    {StatusCode::kSourceNotOpen, "File ", " not open!\n'"},
    {StatusCode::kOutputNotOpen, "File ", " not open!\n'"},
    {StatusCode::kOutputNotWritten, "File ", " not written!\n'"},
    {StatusCode::kDirectoryMissing, "Dossier ", " inexistant!\n'"},
    {StatusCode::kOutOfMemory, kOutOfMemoryMessage, ""},
};

const MessageForm* message_form(const Status& status) {
  for (const MessageForm& form : kMessageForms) {
    if (form.code == status.code()) return &form;
  }
  return nullptr;
}

}  // namespace

// 0 CPUs give 1 thread, 6 give 6, and 32 give 8.
unsigned walk_threads(unsigned cpus) {
  constexpr unsigned kMaxWalkThreads = 8;
  return std::clamp(cpus, 1u, kMaxWalkThreads);
}

std::string user_message(const Status& status) {
  const MessageForm* form = message_form(status);
  if (form == nullptr) return "";
  return form->before + status.subject() + form->after;
}

// Prints the parts one by one rather than joining them in a new string as user_message does; both
// must give the same bytes.
void print_user_message(TextSink& out, const Status& status) {
  const MessageForm* form = message_form(status);
  if (form == nullptr) return;
  out.print(form->before);
  out.print(status.subject());
  out.print(form->after);
}

int run(const std::vector<std::string>& args, FileSystem& fs, TextSink& out,
        const RunSettings& settings) {
  LayoutOptions layout;
  layout.texts_built = true;  // by the walk, which keeps no slot records
  if (!layout_mode_of(settings.layout, &layout.mode)) {
    if (settings.err != nullptr) settings.err->print(kBadLayoutMessage);
    return exit_failure_code;
  }
  // The size test comes first to keep argument(args, 1) in range; "-help" alone is already caught
  // by it, with a size of 2.
  if (args.size() <= 2 || argument(args, 1) == "-help") {
    out.print(kUsageText);
    return exit_success_code;
  }
  const std::string directory_argument = argument(args, 1);
  out.print("Parsing du dossier: ");
  out.print(directory_argument);
  out.print("\n");
  out.print(kNotice);

  // Only this copy is normalized; the heading and the page get the directory as typed.
  std::string directory = directory_argument;
  normalize_path(directory);
  ENTRY root;
  Status status = make_entry(directory, fs, &root);
  if (!status.is_ok()) return fail(out, Status::failure(StatusCode::kDirectoryMissing, directory));

  SlotOptions slots;
  if (args.size() >= 4) {
    const std::string flag = argument(args, 3);
    // Any other flag, such as "-none", leaves both options false, the same as no flag.
    slots.option = flag == "-simple";
    slots.ou = !slots.option && flag == "-public";
  }

  auto owned = std::make_unique<SVG_CREATOR>();
  SVG_CREATOR& creator = *owned;
  // After release the reference stays valid and the object is never destroyed; otherwise owned
  // frees it on every return.
  if (settings.keep_records) {
    owned.release();  // NOLINT(bugprone-unused-return-value): kept on purpose
  }

  WalkContext context{fs, out, true, settings.threads};
  status = parcours_dossier(root, slots, context, &creator.fichiers);
  if (!status.is_ok()) return fail(out, status);

  consolide_fichiers(creator.fichiers);
  creator.chemin = argument(args, 2);
  creator.x_courant = 10;
  creator.y_courant = 10;
  dispose_rectangles(creator, layout, nullptr, settings.progress);

  // The arrows are routed on a thread of their own when the walk may have
  // more than one, and the address space is not limited: there the
  // thread's stack and the arrows it holds ahead could take the room the
  // writer needs, which a failure of the writer's could not give back.
  const bool route_ahead = settings.threads > 1 && !settings.address_space_limited;
  status = is_page_path(creator.chemin)
               ? write_page(creator, directory_argument, fs, settings.progress, route_ahead)
               : ecrire_svg(creator, fs, settings.progress, route_ahead);
  if (!status.is_ok()) return fail(out, status);
  return exit_success_code;
}

}  // namespace protodiag
