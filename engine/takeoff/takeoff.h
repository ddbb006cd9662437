// The takeoff worker's entry point over this project's PDF reader.
//
//   engine::TakeoffRequest request{engine::TakeoffFile{"Plans.pdf", sharedBytes}, ""};
//   engine::handleTakeoffMessage(request, [](const std::string& json, std::string overlay) {
//     // post json to the main thread; for {"type":"done"} attach overlay as
//     // its `overlay` byte array, transferring the buffer
//   });
//
// It posts progress messages, then exactly one `done` or `error`; a request
// without a file gets no reply. See engine/pipeline/job.h for the messages.
#pragma once

#include <memory>
#include <string>

#include "engine/pipeline/job.h"

namespace engine {

void handleTakeoffMessage(const TakeoffRequest& request, const PostMessage& post);

// The plan set opened with the PDF reader; throws pdf::Error when it cannot be read.
std::unique_ptr<PageSource> openPdf(const pdf::SharedBytes& bytes);

}  // namespace engine
