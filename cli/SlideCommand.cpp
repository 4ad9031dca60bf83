// RunSlide: the dialog's state and engine, driven without its window, so the
// command and the dialog make the same picture from the same input.
#include "cli/SlideCommand.h"

#include "app/OrvaneDlg.h"

#include <algorithm>
#include <thread>

SlideOutcome RunSlide(const SlideOptions& options) {
    OrvaneDlg dlg;
    dlg.m_strInputPath = options.input.c_str();
    dlg.m_strOutputPath = options.output.c_str();

    if (dlg.m_input.LoadPicture(dlg.m_strInputPath) < 0)
        return {kExitRead, std::string("Error reading image from ") + dlg.m_strInputPath.GetString()};

    if (options.latTop) dlg.m_latTop = *options.latTop;
    if (options.latBottom) dlg.m_latBottom = *options.latBottom;
    if (options.outLatTop) dlg.m_outLatTop = *options.outLatTop;
    // m_output starts empty: if it holds no pixels afterwards, the slide made no picture.
    // Rows are independent, so the batch command shares them among the cores;
    // the bytes are the same on any number of threads.
    const int threads = options.threads > 0 ? options.threads
                                            : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    dlg.ComputeSlide(threads);
    if (dlg.m_output.m_pBits == nullptr)
        return {kExitNoPicture,
                "No picture to write: every row lies beyond the latitude limit near the poles, the output would be "
                "narrower than 2 pixels, or a latitude is not a finite number"};

    if (dlg.m_output.WriteBmp(dlg.m_strOutputPath) < 0)
        return {kExitWrite, std::string("Error writing to file ") + dlg.m_strOutputPath.GetString()};
    return {kExitSuccess, ""};
}
