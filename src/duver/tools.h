#ifndef DUVER_TOOLS_H
#define DUVER_TOOLS_H
/*
 * Line reading from files, an owner for open files, 16-bit byte order for
 * binary records, and the mapping between WMO station numbers and
 * identifiers.
 */
#include <cstdio>
#include <memory>

/* Owns an open FILE and closes it when the owner goes, however the scope
 * ends; release() hands it back unclosed. A file that came from an opener
 * with a closer of its own (pipes, standard streams) is held with that
 * closer: FileHolder<FILE_close>. */
using FileCloseFn = int (*)(FILE *);
inline int file_fclose(FILE *f) { return fclose(f); }
template <FileCloseFn Close>
struct FileHolderClose {
  void operator()(FILE *f) const { Close(f); }
};
template <FileCloseFn Close = file_fclose>
using FileHolder = std::unique_ptr<FILE, FileHolderClose<Close>>;

/* Reads the rest of the current line, at most len characters, into str
 * (str needs len + 1 bytes); the line feed stays in the stream and is
 * skipped by the next call. Characters read; 0 for an empty line; negative
 * at end of file (str unchanged). A longer line comes in pieces of len. */
int fgetnline(FILE *file, char *str, int len);
/* As fgetnline; 1 for a line read, 0 empty, negative at end of file. */
int fgetstring(FILE *file, char *str, int len);

/* Byte order of 16-bit values. One process-wide switch, on after
 * swap_setup(0). flag -1: off; 1 (file big-endian): off on a big-endian host;
 * 2 (file little-endian): off on a little-endian host. */
int swap_setup(int flag);
/* Exchanges the two bytes at ptr when the switch is on; 0, or -1 when off. */
int swap_short(void *ptr);
/* swap_short(data), then writes the 2 bytes (left in file order at data).
 * Items written: 1, or 0 on a write error. */
int fwrite_short_swap(void *data, FILE *file);

/* Room wmo_to_id writes into, terminator included. */
constexpr int WMO_ID_SIZE = 6;
/* Identifier of a WMO number: prefix + last digits ("EN384", "K2469"), or
 * the number itself when no prefix covers it ("05000"; a negative number
 * plainly, "-9999"); cut to fit WMO_ID_SIZE bytes. 0. */
int wmo_to_id(char *id, int wmo);
/* WMO number of an identifier of the prefixed form (letter, any, three
 * digits); 0, or -1 when str is not of that form (*wmo 99999, or the value
 * of a five-digit number). */
int id_to_wmo(const char *str, int *wmo);

#endif
