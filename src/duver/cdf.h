#ifndef DUVER_CDF_H
#define DUVER_CDF_H
/*
 * A thin wrapper over the netCDF library's version-2 interface. It keeps a
 * current file, a current position and a current shape, so that callers
 * name only variables and values.
 *
 * The library itself is set never to print and never to exit. Every library
 * call goes through one check that counts a failure and, while error
 * messages are on (CDF_print_errors), prints a warning naming the wrapper
 * operation, the object and the library's reason. Results:
 * identifiers (or -1 on failure), 0 / -1 for the rest. Every put does
 * nothing and returns 0 when the current file or the variable is -1, so a
 * record can skip the variables a file does not have.
 */

constexpr int CDF_MAX_DIMS = 10; /* entries of the position and shape */

/* Makes val the current file. 0. */
int CDF_set_fd(int val);
/* Error messages on when val is 1, else off. */
int CDF_print_errors(int val);
/* access 0: open for reading; 1: create, replacing a file; 2: open for
 * writing. The id becomes current and is returned; -1 on failure. */
int CDF_open(const char *filename, int access);
/* Defines a dimension (size 0: unlimited); its id or -1. */
int CDF_def_dim(const char *name, long size);
/* Leaves define mode; closes the current file. 0 or -1. */
int CDF_end_def();
int CDF_close();
/* Id of a dimension or variable by name; -1 when absent. */
int CDF_get_dim(const char *name);
int CDF_get_var(const char *name);
/* Length of a dimension (-1: the unlimited one); -1 on failure. */
long CDF_get_dim_size(int dim);
/* The next variables get these num dimensions (1..4 here). 0 or -1. */
int CDF_set_shape(int num, int dim1, int dim2 = 0, int dim3 = 0, int dim4 = 0);
/* Defines a variable of the current shape; its id or -1. */
int CDF_def_float_var(const char *name);
int CDF_def_byte_var(const char *name);
int CDF_def_char_var(const char *name);
/* Global text attributes. put writes strlen(value) characters; get copies
 * at most size - 1 characters into value, terminated, and returns the
 * attribute's length, or -1 when it is absent or not text. */
int CDF_put_glob_att(const char *name, const char *value);
int CDF_get_glob_att(const char *name, char *value, int size);
/* First value of a numeric global attribute as a double: 0, or -1 when it
 * is absent or text. */
int CDF_get_glob_num(const char *name, double *value);
/* "long_name" and "units" of a variable, each only when not null. */
int CDF_put_base_att(int id, const char *long_name, const char *units);
/* "_FillValue" of a float variable: -9999.0. */
int CDF_put_fill_att(int id);
/* The position of the next puts: num indices (1..4 here). 0 or -1. */
int CDF_set_pos(int num, long i1, long i2 = 0, long i3 = 0, long i4 = 0);
/* One value at the current position. */
int CDF_put_float(int var, float value);
int CDF_put_byte(int var, int value);
int CDF_put_char(int var, char value);
/* A text with its terminator along the variable's last dimension, from
 * index 0. A text that does not fit is cut to the dimension's length (the
 * terminator is then left out). */
int CDF_put_str(int var, const char *str);

/* Creates a file in the netCDF-4 format with the classic data model
 * (nc4 1) or in the classic format (nc4 0), replacing an existing one. The
 * id becomes current and is returned; -1 on failure. */
int CDF_create(const char *filename, int nc4);
/* Defines a double or a 32-bit integer variable of the current shape. */
int CDF_def_double_var(const char *name);
int CDF_def_int_var(const char *name);
/* One attribute of a variable (NC_GLOBAL, -1 in this header's terms, is
 * not meant here): text, or a single number of the given type; the
 * "byte" form stores a signed 8-bit value. 0 or -1; 0 for an id of -1. */
int CDF_put_att_text(int var, const char *name, const char *value);
int CDF_put_att_float(int var, const char *name, float value);
int CDF_put_att_double(int var, const char *name, double value);
int CDF_put_att_int(int var, const char *name, int value);
int CDF_put_att_byte(int var, const char *name, int value);
int CDF_put_att_char(int var, const char *name, char value);
/* netCDF-4 files only: stores the variable in chunks of recs records,
 * compressed at level (1..9, 0: not compressed) with the shuffle filter.
 * 0 or -1. */
int CDF_def_compress(int var, long recs, int level);
/* Values of one record of a variable whose first dimension is the record
 * dimension: the product of the lengths of its other dimensions (1 for a
 * variable of the record dimension alone); -1 on failure. */
long CDF_get_rec_size(int var);
/* Writes nrec records of a record variable from record rec0 on, in one
 * library call: data holds nrec * CDF_get_rec_size(var) values of the
 * variable's type, record after record. Does nothing and returns 0 when
 * the current file or var is -1. */
int CDF_put_block(int var, long rec0, long nrec, const void *data);

/* New records are not filled with fill values first: for a writer that
 * writes every element of every record itself (as CDF_put_block does),
 * which saves the library a pass over each record. 0 or -1. */
int CDF_set_nofill();

/* Library calls that failed since the last CDF_open; a
 * lookup of an absent name is not a failure. */
int CDF_get_errors();

#endif
