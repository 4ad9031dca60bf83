// OrvaneDlg: the main dialog. Its members are the whole state of the system:
// the two paths, the input and output pictures, and the three latitudes.
#pragma once

#include "platform/Platform.h"
#include "raster/VideoBuffer.h"
#include "res/resource.h"

class OrvaneDlg : public CDialog {
public:
    explicit OrvaneDlg(CWnd* pParent = nullptr);
    ~OrvaneDlg() override;

    enum { IDD = IDD_ORVANE_DIALOG };

    // Rebuilds m_output from m_input and the three latitudes.
    void ComputeSlide();
    // The same output, its rows shared among threadCount threads (the batch
    // command's; the dialog itself keeps to its one thread).
    void ComputeSlide(int threadCount);

    // Lets the person choose an input file. On OK stores its full path in
    // `path` and gives true; otherwise leaves `path` as it was and gives false.
    bool ChooseInputFile(CString& path);
    // Writes every displayed member into its control.
    void RefreshControls();
    // Stretches m_output over the whole client area of `frame`, each of its
    // pixels the mean of the picture's pixels under it: Preview's drawing.
    void DrawPreview(CWnd* frame);

    HICON m_hIcon;
    CString m_strInputPath;
    VideoBuffer m_input;
    double m_latTop;
    double m_latBottom;
    CString m_strOutputPath;
    VideoBuffer m_output;
    double m_outLatTop;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Asks for the input picture before the dialog shows, loads it and fills
    // the controls; gives FALSE, leaving them unfilled, when that fails.
    BOOL OnInitDialog() override;

    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnInputFileButton();
    afx_msg void OnOutputFileButton();
    afx_msg void OnConvert();
    afx_msg void OnPreview();

    DECLARE_MESSAGE_MAP()
};
