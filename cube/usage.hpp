// vevuvedu: the answers to "--help" and "--version".
#pragma once

#include <cstring>

// The whole answer to "--help", built at compile time from adjacent string literals and shown in
// Czech, the program's language for users. It lists every form of the command line and the exit
// codes a maintainer must keep in step with the code: 0 done, 75 stopped at a checkpoint
// (stopped_status), 2 bad command or refused file, 1 write failure, 4 differing result sets. When
// an option, a default or a status changes, this text has to change with it, since nothing checks
// it against the code.
inline constexpr const char* cube_help =
    "použití: vevuvedu N   (N je délka hrany krychle, celé číslo od 1 do 1290)\n"
    "       vevuvedu --box AxBxC [--taken SOUBOR]\n"
    "       vevuvedu --shard K/M --out SOUBOR [--split-depth D] [--time-limit SEKUNDY]\n"
    "                [--progress SEKUNDY] (N | --box AxBxC [--taken SOUBOR])\n"
    "       vevuvedu --make-plan PLÁN --units M (N | --box AxBxC [--taken SOUBOR]\n"
    "                | --from SOUBOR|SLOŽKA...)\n"
    "       vevuvedu --shard K/M --plan PLÁN --out SOUBOR [--budget SEKUNDY]\n"
    "                [--time-limit SEKUNDY] [--progress SEKUNDY]\n"
    "       vevuvedu --merge SOUBOR|SLOŽKA...\n"
    "       vevuvedu --verify SLOŽKA_A SLOŽKA_B\n"
    "       vevuvedu --status SLOŽKA\n"
    "       vevuvedu --help | --version\n"
    "\n"
    "Hledá všechna vyplnění krychle N x N x N jednou cestou z přímých úseků, která začíná\n"
    "v rohu (0,0,0) úsekem N - 1 polí podél první osy; každý další úsek je kolmý\n"
    "k předchozímu a dlouhý aspoň 2 pole. Každé nalezené vyplnění vypíše (pro každé x\n"
    "blok N řádků s čísly úseků, pak řádek ---) a nakonec jejich počet. Návratový kód\n"
    "je délka poslední řádky v bajtech; 2 při chybném N, chybné volbě nebo chybném\n"
    "souboru, 3 při příliš velké krychli, 1 když výstup nejde zapsat. N = 5 trvá\n"
    "zlomek sekundy, N = 6 (14 vyplnění) asi 50 minut na dvou jádrech. Hledá\n"
    "v tolika vláknech, kolik má proces procesorů; proměnná prostředí\n"
    "VEVUVEDU_THREADS určí jiný počet (1 až 256).\n"
    "Výstup na počtu vláken nezávisí.\n"
    "\n"
    "  --box AxBxC      prohledá kvádr A x B x C místo krychle: stejný začátek,\n"
    "                   pravidla, výstup i návratový kód\n"
    "  --taken SOUBOR   obsazená pole kvádru, na každém řádku jedno: souřadnice x y z\n"
    "                   (od 0) oddělené mezerami; prázdné řádky a řádky začínající #\n"
    "                   se přeskakují; obsazené pole se vypíše jako -1\n"
    "\n"
    "Práce po dílech (pro dávkové systémy, např. pole úloh Slurm):\n"
    "  --shard K/M      prohledá jen díl K z M (K od 0 do M - 1) a výsledek zapíše\n"
    "                   do souboru --out; /M vezme K z proměnné SLURM_ARRAY_TASK_ID,\n"
    "                   jinak z JOB_COMPLETION_INDEX\n"
    "  --out SOUBOR     soubor výsledku dílu; vznikne, až je díl hotový; hotový díl\n"
    "                   se znovu nepočítá (kód 0)\n"
    "  --split-depth D  hloubka, v níž se strom dělí na události (výchozí 8)\n"
    "  --time-limit S   po S sekundách uloží stav a skončí\n"
    "  --progress S     každých S sekund vypíše řádek o postupu na chybový výstup\n"
    "  --merge ...      z výsledků všech dílů (soubory, nebo složky s *.vvr) vypíše\n"
    "                   přesně to, co vevuvedu N, se stejným kódem\n"
    "  --verify A B     porovná dvě sady výsledků téhož běhu díl po dílu\n"
    "  --status SLOŽKA  z výsledků a kontrolních bodů ve složce řekne, které díly jsou\n"
    "                   hotové, zastavené a nezačaté, kolik volání a vyplnění už mají\n"
    "\n"
    "Práce podle plánu (díly, které vždy skončí):\n"
    "  --make-plan PLÁN rozdělí strom na pozice s podobným odhadem práce a rozdá je\n"
    "                   --units M dílům; s --from udělá další plán ze zbytku dílů\n"
    "                   poslední generace (když nic nezbývá, plán nepíše)\n"
    "  --plan PLÁN      s --shard K/M a --out: prohledá pozice dílu K podle plánu\n"
    "  --budget S       díl hledá nejvýš S sekund času procesoru, pak skončí kódem 0\n"
    "                   a to, co neprohledal, zapíše jako zbylé pozice pro další plán\n"
    "  --merge, --verify a --status čtou i plány (*.vvp) všech generací\n"
    "Díl ukládá stav do SOUBOR.checkpoint po signálu SIGTERM, SIGINT nebo SIGUSR1,\n"
    "po --time-limit a každých 5 minut (proměnná VEVUVEDU_CHECKPOINT_SECONDS určí jinak)\n"
    "a skončí kódem 75; týž příkaz pak pokračuje. Kódy: 0 hotovo, 75 zastaveno,\n"
    "2 chybný příkaz nebo odmítnutý soubor, 1 chyba zápisu, 4 sady se liší.\n"
    "\n"
    "  --help           vypíše tento text\n"
    "  --version        vypíše verzi\n";

// The text that "--help" or "--version" as the first argument asks for; nullptr for any other
// command line, whose first argument is read as N.
inline const char* help_or_version(int argc, char** argv) {
    // With no argument there is no argv[1] to compare, so this test has to come first; a bare
    // "vevuvedu" then falls through to the caller's ordinary reading of the arguments.
    if (argc < 2) return nullptr;
    // Only an exact match in the first position counts: "--help" given after other options, or
    // written as "-h", is not seen here and is left to the caller's parsing.
    if (std::strcmp(argv[1], "--help") == 0) return cube_help;
    // ORV_VERSION has to expand to a string literal, because it is joined to the literals beside
    // it at compile time; the result is static text, so returning the pointer is sound.
    if (std::strcmp(argv[1], "--version") == 0) return "vevuvedu " ORV_VERSION "\n";
    return nullptr;
}
