/* A host of the suite written in C, built against an installed prefix only. It links the report
 * library, opens a session on a host database the way the suite's hosts do (log in, current
 * company, the session rows for the library) and calls the entry points, checking each result and
 * LibUltimoErro. Prints "ok" and exits 0 when everything held.
 *
 *   c_host DATABASE USER COMPANY     (the password in CORVANTA_DB_PASSWORD)
 *
 * HOSTDB_EXTENSION, the host database's server extension, comes from the installed package's
 * metadata (the CMake package or the pkg-config file). */
#include <titulosreceber.h>

#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures = 0;

static void expect(int condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "FAILED: %s (LibUltimoErro: \"%s\")\n", what, LibUltimoErro());
        ++failures;
    }
}

static int errorMentions(const char* word) {
    return strstr(LibUltimoErro(), word) != NULL;
}

static int run(sqlite3* db, const char* sql) {
    char* error = NULL;
    if (sqlite3_exec(db, sql, NULL, NULL, &error) != SQLITE_OK) {
        fprintf(stderr, "FAILED: %s: %s\n", sql, error ? error : "?");
        sqlite3_free(error);
        return 0;
    }
    return 1;
}

/* The suite's login: the server routine checks the password. */
static sqlite3* openSession(const char* file, const char* user, const char* password,
                            const char* company) {
    sqlite3* db = NULL;
    char* error = NULL;
    sqlite3_stmt* login = NULL;
    sqlite3_stmt* setCompany = NULL;
    int ok = 0;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK) {
        fprintf(stderr, "FAILED: open %s: %s\n", file, sqlite3_errmsg(db));
        sqlite3_close(db);
        return NULL;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, NULL);
    if (sqlite3_load_extension(db, HOSTDB_EXTENSION, "sqlite3_corvantahostdb_init", &error) !=
        SQLITE_OK) {
        fprintf(stderr, "FAILED: load %s: %s\n", HOSTDB_EXTENSION, error ? error : "?");
        sqlite3_free(error);
        sqlite3_close(db);
        return NULL;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, NULL);
    if (sqlite3_prepare_v2(db, "SELECT CONNECT_SESSION(?1, ?2)", -1, &login, NULL) == SQLITE_OK &&
        sqlite3_bind_text(login, 1, user, -1, SQLITE_STATIC) == SQLITE_OK &&
        sqlite3_bind_text(login, 2, password, -1, SQLITE_STATIC) == SQLITE_OK &&
        sqlite3_step(login) == SQLITE_ROW && run(db, "SELECT ZENTA__SET_NLS_PARAMETERS()") &&
        sqlite3_prepare_v2(db, "SELECT ZENTA__PKG_ZENTA__SET_EMPRESA(?1)", -1, &setCompany, NULL) ==
            SQLITE_OK &&
        sqlite3_bind_int64(setCompany, 1, atoll(company)) == SQLITE_OK &&
        sqlite3_step(setCompany) == SQLITE_ROW) {
        ok = 1;
    } else {
        fprintf(stderr, "FAILED: log in as %s: %s\n", user, sqlite3_errmsg(db));
    }
    sqlite3_finalize(login);
    sqlite3_finalize(setCompany);
    if (!ok) {
        sqlite3_close(db);
        return NULL;
    }
    return db;
}

/* One row of ZENTA.ZENTA_SESSION per parameter, in the host's session. */
static int writeSessionRows(sqlite3* db, const char* user, const char* company) {
    const char* rows[][2] = {
        {"*BDE*USER NAME", user}, {"*BDE*DEFAULT COMPANY", company}, {"*BDE*LANGUAGE", "3"}};
    sqlite3_stmt* insert = NULL;
    int ok = sqlite3_prepare_v2(db,
                                "INSERT INTO temp.ZENTA__ZENTA_SESSION (NAME, C_VALUE, N_VALUE) "
                                "VALUES (?1, ?2, ?3)",
                                -1, &insert, NULL) == SQLITE_OK;
    for (size_t i = 0; ok && i < sizeof rows / sizeof rows[0]; ++i) {
        ok = sqlite3_bind_text(insert, 1, rows[i][0], -1, SQLITE_STATIC) == SQLITE_OK &&
             sqlite3_bind_text(insert, 2, rows[i][1], -1, SQLITE_STATIC) == SQLITE_OK &&
             sqlite3_bind_int(insert, 3, (int)i + 1) == SQLITE_OK &&
             sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    return ok;
}

static int sessionRows(sqlite3* db) {
    sqlite3_stmt* count = NULL;
    int rows = -1;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM temp.ZENTA__ZENTA_SESSION", -1, &count,
                           NULL) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW) {
        rows = sqlite3_column_int(count, 0);
    }
    sqlite3_finalize(count);
    return rows;
}

int main(int argc, char** argv) {
    const char* password = getenv("CORVANTA_DB_PASSWORD");
    sqlite3* db = NULL;
    if (argc != 4 || password == NULL) {
        fprintf(stderr, "usage: CORVANTA_DB_PASSWORD=... %s DATABASE USER COMPANY\n", argv[0]);
        return 2;
    }

    expect(Ex_F_RTituloReceberAberto(0, 0) != 0 && errorMentions("DBSync"),
           "the report refuses to open before DBSync");
    expect(DBSync(0, NULL, 0) != 0 && errorMentions("nulo"), "DBSync refuses a null handle");

    db = openSession(argv[1], argv[2], password, argv[3]);
    if (db == NULL || !writeSessionRows(db, argv[2], argv[3])) {
        return 1;
    }
    expect(DBSync(0, db, 0) == 0 && LibUltimoErro()[0] == '\0',
           "DBSync accepts the host's session");
    expect(sessionRows(db) == 0, "the library read (and removed) the session rows");
    expect(Ex_F_RTituloReceberAberto(0, 0) == 0 && LibUltimoErro()[0] == '\0',
           "the report opens on the host's connection");
    expect(LibExit() == 0 && LibUltimoErro()[0] == '\0', "LibExit succeeds");
    expect(Ex_F_RTituloReceberAberto(0, 0) != 0 && errorMentions("LibExit"),
           "the report refuses to open after LibExit");

    sqlite3_close(db);
    if (failures != 0) {
        return 1;
    }
    puts("ok");
    return 0;
}
