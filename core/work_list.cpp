#include "core/work_list.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "core/job_cancel.h"
#include "core/utility.h"
#include "platform/files/file_queries.h"
#include "platform/files/folder_walk.h"
#include "platform/files/posix_file.h"

namespace vorpa {
namespace {

void ShowTotals(Form1& form, int64_t bytes) {
  if (form.Lista1.empty()) {
    form.lbl_cuantos = "0";
    form.lbl_size = "0";
    return;
  }
  form.lbl_cuantos = ThousandsText(static_cast<int64_t>(form.Lista1.size()));
  form.lbl_size = SizeText(bytes);
}

// Shows the list as it grows and keeps the window painted while a large tree
// is gathered. The list's buttons and the list itself are locked meanwhile, so
// nothing but the gathering changes Lista1.
class Gathering {
 public:
  explicit Gathering(Form1& form)
      : form_(form),
        fraMas_(form.FraMasEnabled),
        lista1_(form.Lista1Enabled),
        bytes_(ListedBytes(form.Lista1)) {
    form_.FraMasEnabled = false;
    form_.Lista1Enabled = false;
    Show();
  }
  ~Gathering() {
    form_.FraMasEnabled = fraMas_;
    form_.Lista1Enabled = lista1_;
    form_.Lista2.clear();
    ShowTotals(form_, bytes_);
    // Unlocked and totalled on screen too, not only at the next change.
    form_.host.StateChanged();
  }
  Gathering(const Gathering&) = delete;
  Gathering& operator=(const Gathering&) = delete;

  // A file put into Lista1: its bytes are counted as it comes, not all at
  // the end, where sizing a large list at once would keep the window unpainted.
  void AddBytes(int64_t bytes) { bytes_ += std::max<int64_t>(0, bytes); }
  // After each step of the walk; where a gathering the user stopped ends.
  void Tick() {
    if (std::chrono::steady_clock::now() - shown_ >= std::max(kRepaint, showing_)) Show();
    StopIfCancelled(form_.host);
  }

 private:
  // Often, so that the window is painted again well within the tenth of a
  // second after which it looks stuck; but never more time showing the list
  // than gathering it, however long the list has grown.
  static constexpr std::chrono::steady_clock::duration kRepaint = std::chrono::milliseconds(10);

  void Show() {
    const auto start = std::chrono::steady_clock::now();
    form_.host.StateChanged();
    form_.host.DoEvents();
    shown_ = std::chrono::steady_clock::now();
    showing_ = shown_ - start;
  }

  Form1& form_;
  const bool fraMas_;
  const bool lista1_;
  std::chrono::steady_clock::time_point shown_;
  std::chrono::steady_clock::duration showing_{};
  int64_t bytes_;
};

// The entries already listed: a set instead of a scan of the whole list for
// every new path. Names are compared exactly, as the file system tells files
// apart: Case.TXT and case.txt are two files, and two entries.
class Listed {
 public:
  explicit Listed(const std::vector<std::string>& list) : keys_(list.begin(), list.end()) {}
  // true when path was not listed yet; it is listed from now on.
  bool Add(const std::string& path) { return keys_.insert(path).second; }

 private:
  std::unordered_set<std::string> keys_;
};

// Walks every root, appending the files that listed (when given) lets in. A
// folder that cannot be read is noted for the job to tell.
void Gather(Form1& form, Gathering& gathering, FolderWalk& walk, Listed* listed) {
  for (std::vector<WalkedFile> files; walk.Next(files);) {
    for (WalkedFile& file : files) {
      if (listed && !listed->Add(file.path)) continue;
      form.Lista1.push_back(std::move(file.path));
      gathering.AddBytes(file.size);
    }
    gathering.Tick();
  }
  for (const FolderWalk::Unread& folder : walk.unread()) {
    form.Lista1LeftOut.push_back({folder.path, folder.error});
  }
}

void LockCompress(Form1& form) {
  form.CheckPack.checked = true;
  form.CheckPack.enabled = false;
}

}  // namespace

int64_t ListedBytes(const std::vector<std::string>& list) {
  int64_t total = 0;
  for (const std::string& item : list) total += std::max<int64_t>(0, FileLength(item));
  return total;
}

void RefreshTotals(Form1& form) {
  ShowTotals(form, ListedBytes(form.Lista1));
}

void morefiles_Click(Form1& form) {
  const auto answer = form.host.OpenFileDialog("*.*|*.*", form.LoadMessage(45));
  if (!answer || answer->empty()) return;
  LockCompress(form);
  const std::string file = TrimAtNull(*answer);
  if (std::find(form.Lista1.begin(), form.Lista1.end(), file) == form.Lista1.end()) {
    form.Lista1.push_back(file);
  }
  RefreshTotals(form);
  form.host.StateChanged();
}

void moredirs_Click(Form1& form) {
  const auto answer = form.host.BrowseForFolder(form.LoadMessage(44));
  if (!answer || answer->empty()) return;
  LockCompress(form);
  AddFolderTree(form, *answer, true);
}

void AddFolderTree(Form1& form, const std::string& folder, bool check) {
  Gathering gathering(form);
  FolderWalk walk;
  walk.AddRoot(folder);
  if (check) {
    Listed listed(form.Lista1);
    Gather(form, gathering, walk, &listed);
  } else {
    Gather(form, gathering, walk, nullptr);
  }
}

void Lista1_OLEDragDrop(Form1& form, const std::vector<std::string>& paths) {
  Gathering gathering(form);
  Listed files(form.Lista1);
  Listed folders(form.Lista2);
  for (const std::string& path : paths) {
    const int attributes = FileAttributes(path);
    if (attributes < 0) continue;
    if ((attributes & kFolderAttribute) != 0) {
      if (folders.Add(path)) form.Lista2.push_back(path);
    } else if ((attributes & kFileAttribute) != 0 && files.Add(path)) {
      form.Lista1.push_back(path);
      gathering.AddBytes(FileLength(path));
    }
  }
  FolderWalk walk;
  for (const std::string& folder : form.Lista2) walk.AddRoot(folder);
  Gather(form, gathering, walk, &files);
}

void Lista1_DblClick(Form1& form, int selected) {
  if (selected >= 0 && selected < static_cast<int>(form.Lista1.size())) {
    form.Lista1.erase(form.Lista1.begin() + selected);
  }
  RefreshTotals(form);
  form.host.StateChanged();
}

}  // namespace vorpa
