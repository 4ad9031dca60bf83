// OrvaneDlg: the dialog's start, its data exchange and controls, the four
// commands behind its buttons, the preview's drawing, and the painting of the
// minimised window.
#include "app/OrvaneDlg.h"

#include "raster/PictureMessages.h"
#include "slide/SlidePicture.h"

namespace {
// Each filter is label|pattern pairs closed by a double bar. Saving offers bitmaps alone, while
// opening also lets any file through, since LoadPicture decides what it can read.
const char kBitmapFilter[] = "Windows Bitmap Files (*.bmp)|*.bmp||";
const char kInputFilter[] = "Windows Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*||";
}  // namespace

BEGIN_MESSAGE_MAP(OrvaneDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_INPUT_FILE, &OrvaneDlg::OnInputFileButton)
    ON_BN_CLICKED(IDC_OUTPUT_FILE, &OrvaneDlg::OnOutputFileButton)
    ON_BN_CLICKED(IDOK, &OrvaneDlg::OnConvert)
    ON_BN_CLICKED(IDC_PREVIEW, &OrvaneDlg::OnPreview)
END_MESSAGE_MAP()

OrvaneDlg::OrvaneDlg(CWnd* pParent)
    : CDialog(IDD_ORVANE_DIALOG, pParent),
      m_hIcon(nullptr),
      m_latTop(orvane::kDefaultLatitudes.top),
      m_latBottom(orvane::kDefaultLatitudes.bottom),
      m_outLatTop(orvane::kDefaultLatitudes.outTop) {
    // LoadIcon gives a shared icon, so the destructor has nothing to destroy.
    m_hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
}

OrvaneDlg::~OrvaneDlg() = default;

// Runs both ways: UpdateData(TRUE) parses the three boxes into the members, and
// CDialog::OnInitDialog writes the members out. Text that is no number makes UpdateData give
// FALSE, which stops OnConvert and OnPreview before they compute.
void OrvaneDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_LAT_TOP, m_latTop);
    DDX_Text(pDX, IDC_LAT_BOTTOM, m_latBottom);
    DDX_Text(pDX, IDC_OUT_LAT_TOP, m_outLatTop);
}

BOOL OrvaneDlg::OnInitDialog() {
    if (!ChooseInputFile(m_strInputPath)) return FALSE;
    if (m_input.LoadPicture(m_strInputPath) < 0) {
        AfxMessageBox(orvane::kReadErrorText + m_strInputPath, MB_OK, 0);
        return FALSE;
    }
    // The suffix is added, not swapped: map.jpg gives map.jpg.bmp, so the default output never
    // names the input itself.
    m_strOutputPath = m_strInputPath + ".bmp";

    // The base call writes the latitudes through DoDataExchange, so RefreshControls must follow it
    // for its three-decimal text to stand.
    CDialog::OnInitDialog();
    RefreshControls();

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    return TRUE;
}

bool OrvaneDlg::ChooseInputFile(CString& path) {
    CFileDialog fileDlg(TRUE, path, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kInputFilter);
    fileDlg.m_ofn.lpstrTitle = "Input File In Equirectangular Projection";
    if (fileDlg.DoModal() != IDOK) return false;
    path = fileDlg.GetPathName();
    return true;
}

void OrvaneDlg::RefreshControls() {
    CString text;
    SetDlgItemText(IDC_INPUT_FILE, m_strInputPath);
    text.Format("%d wide x %d high", m_input.m_width, m_input.m_height);
    SetDlgItemText(IDC_IMAGE_SIZE, text);
    // UpdateData(TRUE) later reads this text back, so a latitude is cut to what is shown: 12.34567
    // appears as 12.346 and is then computed as 12.346.
    text.Format("%0.3f", m_latTop);
    SetDlgItemText(IDC_LAT_TOP, text);
    text.Format("%0.3f", m_latBottom);
    SetDlgItemText(IDC_LAT_BOTTOM, text);
    text.Format("%0.3f", m_outLatTop);
    SetDlgItemText(IDC_OUT_LAT_TOP, text);
    SetDlgItemText(IDC_OUTPUT_FILE, m_strOutputPath);
}

void OrvaneDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

        const int cxIcon = GetSystemMetrics(SM_CXICON);
        const int cyIcon = GetSystemMetrics(SM_CYICON);
        RECT rect;
        GetClientRect(&rect);
        // Centres the icon, with the added 1 rounding an odd gap up: a client width of 35 and an
        // icon of 32 give (35 - 32 + 1) / 2 = 2.
        const int x = (rect.right - rect.left - cxIcon + 1) / 2;
        const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
    } else {
        CDialog::OnPaint();
    }
}

void OrvaneDlg::ComputeSlide() { ComputeSlide(1); }

void OrvaneDlg::ComputeSlide(int threadCount) {
    orvane::SlidePicture(m_input, {m_latTop, m_latBottom, m_outLatTop}, threadCount, m_output);
}

HCURSOR OrvaneDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void OrvaneDlg::OnInputFileButton() {
    // Cancelling changes nothing. After OK the refresh runs whether or not the load worked, so the
    // controls show the chosen path and the size m_input then has.
    if (!ChooseInputFile(m_strInputPath)) return;
    if (m_input.LoadPicture(m_strInputPath) < 0) AfxMessageBox(orvane::kReadErrorText + m_strInputPath, MB_OK, 0);
    RefreshControls();
}

void OrvaneDlg::OnOutputFileButton() {
    CFileDialog fileDlg(FALSE, m_strOutputPath, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kBitmapFilter);
    fileDlg.m_ofn.lpstrTitle = "Output Windows Bitmap File In Equirectangular Projection";
    if (fileDlg.DoModal() == IDOK) m_strOutputPath = fileDlg.GetPathName();
}

void OrvaneDlg::OnConvert() {
    if (!UpdateData(TRUE)) {
        AfxMessageBox("Error reading data from dialog controls.", MB_OK, 0);
        return;
    }
    // Computed anew even after a preview, so the file follows the latitudes as they are typed now.
    ComputeSlide();
    if (m_output.WriteBmp(m_strOutputPath) < 0) AfxMessageBox(orvane::kWriteErrorText + m_strOutputPath, MB_OK, 0);
    CDialog::OnOK();
}

void OrvaneDlg::OnPreview() {
    if (!UpdateData(TRUE)) {
        AfxMessageBox("Error reading data from dialog controls.", MB_OK, 0);
        return;
    }
    ComputeSlide();
    DrawPreview(GetDlgItem(IDC_PREVIEW_FRAME));
}

void OrvaneDlg::DrawPreview(CWnd* frame) {
    RECT rect;
    frame->GetClientRect(&rect);
    HDC frameDC = ::GetDC(frame->m_hWnd);
    // A picture shrunk in the context's default mode keeps only the darkest of
    // the pixels it drops (on Windows); averaging them shows the map in its
    // colours. The mode asks for the brush origin to be set after it.
    SetStretchBltMode(frameDC, HALFTONE);
    SetBrushOrgEx(frameDC, 0, 0, nullptr);
    HDC memoryDC = CreateCompatibleDC(frameDC);
    HGDIOBJ previous = nullptr;
    // The memory context only borrows the bitmap, which m_output keeps. The context's first object
    // is remembered and put back before DeleteDC, because a bitmap still selected into a context
    // cannot be deleted when m_output is rebuilt.
    if (m_output.m_hBitmap != nullptr) previous = SelectObject(memoryDC, m_output.m_hBitmap);
    StretchBlt(frameDC, 0, 0, rect.right - rect.left, rect.bottom - rect.top, memoryDC, 0, 0, m_output.m_width,
               m_output.m_height, SRCCOPY);
    if (m_output.m_hBitmap != nullptr) SelectObject(memoryDC, previous);
    DeleteDC(memoryDC);
    ::ReleaseDC(frame->m_hWnd, frameDC);
}
