// The context table: a list of fixed global memory blocks, one per context, guarded by one
// lock; the list may grow and shrink, the blocks themselves stay where they are.
#include "ui/document_contexts.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/kernel/memory.h"
#include "platform/kernel/sync.h"

namespace vdui {
namespace {

// The table holds only pointers, so growing or erasing the vector moves pointers and never the
// contexts that GDI points into; nextSerial starts at 1.
struct ContextTable {
  std::mutex lock;
  std::vector<DocumentContext*> contexts;
  DWORD nextSerial = 1;
};

ContextTable& Table() {
  static ContextTable table;
  return table;
}

// Contexts are built by placement new in a GlobalAlloc block, so the destructor must run
// explicitly, releasing the strings, before the block itself is freed.
void Destroy(DocumentContext* context) {
  context->~DocumentContext();
  GlobalFree(context);
}

}  // namespace

DocumentContext* CreateDocumentContext() {
  ContextTable& table = Table();
  // GPTR gives fixed, zero-filled memory, and the allocation happens before the lock is taken.
  void* block = GlobalAlloc(GPTR, sizeof(DocumentContext));
  if (!block) return nullptr;
  DocumentContext* context = new (block) DocumentContext;
  std::lock_guard<std::mutex> hold(table.lock);
  context->serial = table.nextSerial++;
  // The serial skips 0 when the counter wraps, so after 0xFFFFFFFF comes 1 and no context is ever
  // given serial 0.
  if (table.nextSerial == 0) table.nextSerial = 1;
  context->creatorThread = GetCurrentThreadId();
  try {
    table.contexts.push_back(context);
  } catch (const std::bad_alloc&) {
    Destroy(context);
    return nullptr;
  }
  return context;
}

DocumentContext* FindDocumentContext(HDC hdc) {
  if (!hdc) return nullptr;
  ContextTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  for (const auto& context : table.contexts) {
    if (context->hdc == hdc) return context;
  }
  return nullptr;
}

DocumentContext* FindContextByDevmode(const DEVMODEW* devmode) {
  if (!devmode) return nullptr;
  ContextTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  for (const auto& context : table.contexts) {
    if (&context->devmode.dmPublic == devmode) return context;
  }
  return nullptr;
}

DocumentContext* FindUnboundContextOfThread() {
  ContextTable& table = Table();
  const DWORD thread = GetCurrentThreadId();
  std::lock_guard<std::mutex> hold(table.lock);
  // The list is walked from the back, so the most recently created matching context wins.
  for (auto it = table.contexts.rbegin(); it != table.contexts.rend(); ++it) {
    if ((*it)->hdc == nullptr && (*it)->creatorThread == thread) return *it;
  }
  return nullptr;
}

void RestoreDocumentName(DocumentContext& context) {
  // The name is put back only while the DOCINFOW still points at this context's replacement
  // string; swapping with an empty string then releases the replacement's buffer.
  if (context.replacedInfo && context.replacedInfo->lpszDocName == context.replacementName.c_str())
    context.replacedInfo->lpszDocName = context.applicationName;
  context.replacedInfo = nullptr;
  context.applicationName = nullptr;
  std::u16string().swap(context.replacementName);
}

void FreeDocumentContext(DocumentContext* context) {
  if (!context) return;
  ContextTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  auto it = std::find(table.contexts.begin(), table.contexts.end(), context);
  // A pointer not found in the table, such as one already freed, is ignored, so no block is
  // destroyed twice.
  if (it == table.contexts.end()) return;
  table.contexts.erase(it);
  Destroy(context);
}

size_t DocumentContextCount() {
  ContextTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  return table.contexts.size();
}

void FreeAllDocumentContexts() {
  ContextTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  // Every block is destroyed before the list is emptied, and all of it happens under the lock.
  for (DocumentContext* context : table.contexts) Destroy(context);
  table.contexts.clear();
}

}  // namespace vdui
