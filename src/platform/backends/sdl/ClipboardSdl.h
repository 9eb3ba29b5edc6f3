#pragma once
// SDL's system clipboard for Clipboard, installed when the window backend starts.
namespace kestrin {

void UseSdlClipboard();

}  // namespace kestrin
