/* The seq2inr plug-in entry, for host programs that load libseq2inr_plugin.
 *
 *   int Conversion(void* parentWindow, unsigned int command, int param, char* buffer);
 *
 * The low 16 bits of command select the action:
 *   0  run the translation wizard; returns 1 when cancelled, 0 after Finish
 *   2  buffer -> the input path       3  input path -> buffer
 *   4  buffer -> the output path      5  output path -> buffer
 *   9  the file filter text -> buffer ("CODEV Files (*.seq);*.seq")
 *   1, 6, 7, 8, 10 and above: accepted, no effect; return 0
 * Texts copied into buffer end with a zero byte and are at most
 * SEQ2INR_CONVERSION_BUFFER_SIZE bytes long with it: give room for that. */
#ifndef SEQ2INR_CONVERSION_H
#define SEQ2INR_CONVERSION_H

/* The system's longest path: hosts on Windows give buffers of MAX_PATH. */
#if defined(_WIN32)
#define SEQ2INR_CONVERSION_BUFFER_SIZE 260
#else
#define SEQ2INR_CONVERSION_BUFFER_SIZE 4096
#endif

#ifdef __cplusplus
extern "C" {
#endif

int Conversion(void* parentWindow, unsigned int command, int param, char* buffer);

#ifdef __cplusplus
}
#endif

#endif
